// Documents read with the system's own conforming XML parser on Windows:
// MSXML's SAX reader, through COM. Its events build the same tree as on
// other systems (xml_tree.h), so nothing here recurses on depth either.
//
// The reader takes the text as UTF-16. Before it does, the text is held to
// the rules every build applies (document_text.h), among them what the
// reader cannot see once converted: it must be UTF-8 without a zero
// character. A document type declaration is refused before the reader
// starts, so none of its entities is ever expanded and nothing it names is
// fetched.

#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "codec/utf.h"
#include "xml/document_text.h"
#include "xml/markup_bounds.h"
#include "xml/qualified_names.h"
#include "xml/xml_document.h"
#include "xml/xml_text_position.h"
#include "xml/xml_tree.h"
#include "xml_space.h"

namespace nimbo::internal {

namespace {

// MinGW's import libraries lack these identifiers of the SAX interfaces.
constexpr CLSID kSaxReader60 = {
    0x88d96a0c, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr CLSID kSaxReader30 = {
    0x3124c396, 0xfb13, 0x4836, {0xa6, 0xad, 0x13, 0x17, 0xf1, 0x71, 0x36, 0x88}};
constexpr IID kIidSaxXmlReader = {
    0xa4f96ed0, 0xf829, 0x476e, {0x81, 0xc0, 0xcd, 0xc7, 0xbd, 0x2a, 0x08, 0x02}};
constexpr IID kIidSaxContentHandler = {
    0x1545cdfa, 0x9e4e, 0x4497, {0xa8, 0xa4, 0x2b, 0xf7, 0xd0, 0x11, 0x2c, 0x44}};
constexpr IID kIidSaxErrorHandler = {
    0xa60511c4, 0xccf5, 0x479e, {0x98, 0xa3, 0xdc, 0x8d, 0xc5, 0x45, 0xb7, 0xd0}};
constexpr IID kIidSequentialStream = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};

std::string Utf8Of(const wchar_t* text, int length) {
  if (text == nullptr || length <= 0) return {};
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                         static_cast<std::size_t>(length)));
}

// Keeps COM initialized on this thread for the time of one parse.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;  // RPC_E_CHANGED_MODE: the thread's own apartment serves
};

template <typename T>
struct Released {
  T* object = nullptr;
  ~Released() {
    if (object != nullptr) object->Release();
  }
};

// The text as the reader reads it: UTF-8 bytes in the parts it asks for,
// never copied whole, `head` standing for as many bytes at its start. The
// reader counts a column from the start of its line at every element, back
// from where it is: so that this costs nothing on a long line, a line
// break goes in after a piece of markup that a '<' follows once the line
// has `kLineBreakAfter` bytes, where XML takes white space alike, and
// `breaks` receives each one's place in the text. It lives on the stack for
// one parse, longer than the reader that reads it, so it counts no
// references.
class TextStream final : public ISequentialStream {
 public:
  static constexpr std::size_t kLineBreakAfter = 256;

  TextStream(std::string_view text, std::string_view head, std::vector<std::size_t>& breaks)
      : text_(text), head_(head), breaks_(breaks) {}

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidSequentialStream)) {
      *object = static_cast<ISequentialStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  HRESULT WINAPI Read(void* into, ULONG wanted, ULONG* given) override {
    auto* out = static_cast<char*>(into);
    ULONG count = 0;
    try {
      while (count < wanted) {
        if (line_break_) {
          out[count++] = '\n';
          line_break_ = false;
          continue;
        }
        if (at_ == text_.size()) break;
        if (at_ == piece_end_) NextPiece();
        if (line_break_) continue;
        const std::size_t end = std::min<std::size_t>(piece_end_, at_ + (wanted - count));
        const std::string_view from = at_ < head_.size()
                                          ? head_.substr(at_, std::min(end, head_.size()) - at_)
                                          : text_.substr(at_, end - at_);
        std::copy_n(from.data(), from.size(), out + count);
        count += static_cast<ULONG>(from.size());
        at_ += from.size();
        const std::size_t last_break = from.find_last_of("\r\n");
        line_length_ = last_break == std::string_view::npos ? line_length_ + from.size()
                                                            : from.size() - last_break - 1;
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    if (given != nullptr) *given = count;
    return count < wanted ? S_FALSE : S_OK;
  }
  HRESULT WINAPI Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

 private:
  // At a piece's start: a line break first when it is due.
  void NextPiece() {
    const bool after_markup = at_ > 0 && text_[at_ - 1] == '>' && markup_;
    markup_ = text_[at_] == '<';
    if (after_markup && markup_ && line_length_ >= kLineBreakAfter && !line_break_) {
      breaks_.push_back(at_);
      line_break_ = true;
      line_length_ = 0;
    }
    piece_end_ = XmlPieceEnd(text_, at_);
  }

  std::string_view text_;
  std::string_view head_;
  std::vector<std::size_t>& breaks_;
  std::size_t at_ = 0;         // the next byte of the text to give
  std::size_t piece_end_ = 0;  // where the piece at_ is in ends
  std::size_t line_length_ = 0;
  bool markup_ = false;  // the piece at_ is in is markup
  bool line_break_ = false;
};

// The reader's events into the tree. It lives on the stack for one parse,
// longer than the reader that calls it, so it counts no references.
class SaxHandler final : public ISAXContentHandler, public ISAXErrorHandler {
 public:
  SaxHandler(std::string_view text, const std::vector<std::size_t>& breaks)
      : text_(text), breaks_(breaks), tree_(text.size()) {
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (EndsXmlLine(text, i)) line_starts_.push_back(i + 1);
    }
  }

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidSaxContentHandler)) {
      *object = static_cast<ISAXContentHandler*>(this);
    } else if (IsEqualIID(iid, kIidSaxErrorHandler)) {
      *object = static_cast<ISAXErrorHandler*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  HRESULT WINAPI putDocumentLocator(ISAXLocator* locator) override {
    locator_ = locator;
    return S_OK;
  }
  HRESULT WINAPI startDocument() override { return S_OK; }
  HRESULT WINAPI endDocument() override { return S_OK; }
  HRESULT WINAPI startPrefixMapping(const wchar_t*, int, const wchar_t*, int) override {
    return S_OK;
  }
  HRESULT WINAPI endPrefixMapping(const wchar_t*, int) override { return S_OK; }

  HRESULT WINAPI startElement(const wchar_t*, int, const wchar_t*, int, const wchar_t* qname,
                              int qname_length, ISAXAttributes* attributes) override {
    try {
      int count = 0;
      if (attributes != nullptr && FAILED(attributes->getLength(&count))) count = 0;
      if (!tree_.Open(Utf8Of(qname, qname_length), NextStartTag(),
                      static_cast<std::uint32_t>(count))) {
        Stop(TooDeepMessage());
        return E_FAIL;
      }
      for (int i = 0; i < count; ++i) {
        const wchar_t* name = nullptr;
        const wchar_t* value = nullptr;
        int name_length = 0;
        int value_length = 0;
        if (FAILED(attributes->getQName(i, &name, &name_length)) ||
            FAILED(attributes->getValue(i, &value, &value_length))) {
          Stop("the reader lost an attribute");
          return E_FAIL;
        }
        tree_.SetAttribute(static_cast<std::uint32_t>(i), Utf8Of(name, name_length),
                           Utf8Of(value, value_length));
      }
      return S_OK;
    } catch (...) {
      failure_ = std::current_exception();
      return E_FAIL;
    }
  }

  HRESULT WINAPI endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t*,
                            int) override {
    tree_.Close();
    return S_OK;
  }
  HRESULT WINAPI characters(const wchar_t*, int) override { return S_OK; }
  HRESULT WINAPI ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
  HRESULT WINAPI processingInstruction(const wchar_t*, int, const wchar_t*, int) override {
    return S_OK;
  }
  HRESULT WINAPI skippedEntity(const wchar_t* name, int length) override {
    Stop("Entity '" + Utf8Of(name, length) + "' not defined");
    return E_FAIL;
  }

  // Every error is fatal here: malformed is malformed.
  HRESULT WINAPI error(ISAXLocator* locator, const wchar_t* message, HRESULT) override {
    Record(locator, message);
    return E_FAIL;
  }
  HRESULT WINAPI fatalError(ISAXLocator* locator, const wchar_t* message, HRESULT) override {
    Record(locator, message);
    return E_FAIL;
  }
  HRESULT WINAPI ignorableWarning(ISAXLocator*, const wchar_t*, HRESULT) override { return S_OK; }

  XmlParseResult Finish(HRESULT parsed) {
    if (failure_) std::rethrow_exception(failure_);
    if (parsed == E_OUTOFMEMORY) throw std::bad_alloc();
    XmlParseResult result;
    if (SUCCEEDED(parsed) && !error_) result.document = tree_.Finish();
    if (result.document != nullptr) return result;
    if (!error_) {
      error_ = true;
      error_info_ = SUCCEEDED(parsed)
                        ? XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)}
                        : XmlParseError{0, false, "the document is not well-formed"};
    }
    result.error = std::move(error_info_);
    return result;
  }

 private:
  std::size_t Line(ISAXLocator* locator) const {
    int line = 0;
    if (locator == nullptr || FAILED(locator->getLineNumber(&line)) || line < 1) return 0;
    return static_cast<std::size_t>(line);
  }

  // Where the next start tag begins. The reader reports start tags in
  // document order, and in a well-formed document every '<' begins markup,
  // so the text is walked once, past comments, CDATA sections, processing
  // instructions and end tags (a malformed document's positions do not
  // matter: it gives no tree).
  std::size_t NextStartTag() {
    for (std::size_t at = text_.find('<', scanned_); at != std::string_view::npos;
         at = text_.find('<', scanned_)) {
      std::string_view end = ">";
      if (text_.compare(at, 4, "<!--") == 0) {
        end = "-->";
      } else if (text_.compare(at, 9, "<![CDATA[") == 0) {
        end = "]]>";
      } else if (text_.compare(at, 2, "<?") == 0) {
        end = "?>";
      } else if (text_.compare(at, 2, "</") != 0) {
        scanned_ = at + 1;
        return at;
      }
      const std::size_t close = text_.find(end, at + 1);
      scanned_ = close == std::string_view::npos ? text_.size() : close + end.size();
    }
    scanned_ = text_.size();
    return text_.size();
  }

  // The byte offset of the locator's line and column in the UTF-8 text, for
  // messages; 0 when it gives none. The reader under Wine counts a column in
  // bytes of the UTF-8 line, as this offset does; a reader that counts
  // characters lands near the place on a line with non-ASCII text, and the
  // offset never leaves the line.
  std::size_t Offset(ISAXLocator* locator) const {
    const std::size_t line = Line(locator);
    int column = 0;
    if (line == 0 || FAILED(locator->getColumnNumber(&column))) return 0;
    const std::vector<std::size_t> starts = ReaderLineStarts(line + 1);
    if (line > starts.size()) return 0;
    const std::size_t at = starts[line - 1] + static_cast<std::size_t>(column > 1 ? column - 1 : 0);
    return std::min(at, line == starts.size() ? text_.size() : starts[line]);
  }

  // Where the first `count` lines the reader counts start in the text: the
  // text's own and those of the stream's breaks, in order. Only for an
  // error: it walks both.
  std::vector<std::size_t> ReaderLineStarts(std::size_t count) const {
    std::vector<std::size_t> starts;
    auto own = line_starts_.begin();
    auto added = breaks_.begin();
    while (starts.size() < count && (own != line_starts_.end() || added != breaks_.end())) {
      const bool take_own = added == breaks_.end() || (own != line_starts_.end() && *own <= *added);
      starts.push_back(take_own ? *own++ : *added++);
    }
    return starts;
  }

  // The reader's message with the lines it names (" line N") counted as in
  // the text, without the stream's breaks.
  std::string TextLines(std::string message) const {
    constexpr std::string_view kLine = " line ";
    for (std::size_t at = message.find(kLine); at != std::string::npos;
         at = message.find(kLine, at + 1)) {
      const std::size_t digits = at + kLine.size();
      std::size_t end = digits;
      std::size_t line = 0;
      while (end < message.size() && message[end] >= '0' && message[end] <= '9' &&
             end - digits < 9) {
        line = line * 10 + static_cast<std::size_t>(message[end++] - '0');
      }
      if (end == digits || line == 0) continue;
      const std::vector<std::size_t> starts = ReaderLineStarts(line);
      if (starts.size() < line) continue;
      const auto own = std::upper_bound(line_starts_.begin(), line_starts_.end(), starts.back());
      message.replace(digits, end - digits, std::to_string(own - line_starts_.begin()));
    }
    return message;
  }

  void Stop(std::string message) {
    if (error_) return;
    error_ = true;
    const std::size_t at = Offset(locator_);
    error_info_ = XmlParseError{at, at != 0 || Line(locator_) != 0, std::move(message)};
  }

  void Record(ISAXLocator* locator, const wchar_t* message) {
    if (error_) return;
    std::string text = message != nullptr ? Utf8Of(message, static_cast<int>(wcslen(message))) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    if (text.empty()) text = "the document is not well-formed";
    // The reader reports running out of memory as an error of the text:
    // it is none.
    if (text.find("Memory allocation failed") != std::string::npos ||
        text.find("out of memory") != std::string::npos) {
      failure_ = std::make_exception_ptr(std::bad_alloc());
      return;
    }
    text = TextLines(std::move(text));
    error_ = true;
    // Read in parts, the reader takes the text's end inside an element for
    // content after the document: it is the premature end it is elsewhere.
    if (tree_.Innermost() != nullptr && text.rfind("Extra content at the end", 0) == 0) {
      error_info_ = XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)};
      return;
    }
    const std::size_t at = Offset(locator);
    error_info_ = XmlParseError{at, Line(locator) != 0, std::move(text)};
  }

  std::string_view text_;
  const std::vector<std::size_t>& breaks_;  // the stream's line breaks
  std::vector<std::size_t> line_starts_;
  std::size_t scanned_ = 0;  // where NextStartTag goes on
  ISAXLocator* locator_ = nullptr;
  XmlTreeBuilder tree_;
  std::exception_ptr failure_;
  bool error_ = false;
  XmlParseError error_info_;
};

// Where a document type declaration starts, or npos: it can only follow the
// XML declaration, comments, processing instructions and white space.
std::size_t DoctypeAt(std::string_view text) {
  std::size_t at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < text.size()) {
    const char c = text[at];
    if (IsXmlSpace(c)) {
      ++at;
    } else if (text.substr(at, 2) == "<?") {
      at = text.find("?>", at + 2);
      if (at == std::string_view::npos) return at;
      at += 2;
    } else if (text.substr(at, 4) == "<!--") {
      at = text.find("-->", at + 4);
      if (at == std::string_view::npos) return at;
      at += 3;
    } else {
      return text.substr(at, 9) == "<!DOCTYPE" ? at : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

ISAXXMLReader* NewReader() {
  ISAXXMLReader* reader = nullptr;
  for (const CLSID& clsid : {kSaxReader60, kSaxReader30}) {
    const HRESULT made = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidSaxXmlReader,
                                          reinterpret_cast<void**>(&reader));
    if (made == E_OUTOFMEMORY) throw std::bad_alloc();
    if (SUCCEEDED(made) && reader != nullptr) return reader;
  }
  return nullptr;
}

}  // namespace

XmlParseResult ParseXmlDocument(const void* bytes, std::size_t length, bool detect) {
  std::string converted;
  const std::string_view text = DocumentText(bytes, length, detect, converted);

  // What every build refuses whatever its parser would take (document_text.h,
  // qualified_names.h); past this the text is UTF-8 without a zero byte.
  if (auto refused = CheckDocumentText(text)) return XmlParseResult{nullptr, std::move(*refused)};
  XmlParseResult result;
  if (const std::size_t doctype = DoctypeAt(text); doctype != std::string_view::npos) {
    result.error = XmlParseError{doctype, true, "a document type declaration is not accepted"};
    return result;
  }

  // The text is UTF-8 whatever its declaration names (as libxml2 is told on
  // other systems): the name is blanked out, bytes for bytes, so that the
  // reader takes the bytes for UTF-8 and every position counts them. The
  // reader reads them from a stream, in parts: neither a second copy of the
  // text nor one in UTF-16 is ever held.
  const std::size_t bom = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const EncodingDeclaration declared = FindEncodingDeclaration(text.substr(bom));
  const std::size_t blank_begin = bom + declared.begin;
  const std::size_t blank_end = bom + declared.end;
  std::string head(text.substr(0, blank_end));
  std::fill(head.begin() + static_cast<std::ptrdiff_t>(blank_begin), head.end(), ' ');
  std::vector<std::size_t> breaks;
  TextStream stream(text, head, breaks);

  ComScope com;
  Released<ISAXXMLReader> reader{NewReader()};
  if (reader.object == nullptr) {
    result.error = XmlParseError{0, false, "the system's XML reader is not available"};
    return result;
  }
  SaxHandler handler(text, breaks);
  reader.object->putFeature(L"prohibit-dtd", VARIANT_TRUE);
  // Namespace declarations are attributes as on other systems, so that the
  // names' check (qualified_names.h) sees them.
  reader.object->putFeature(L"http://xml.org/sax/features/namespace-prefixes", VARIANT_TRUE);
  reader.object->putFeature(L"http://xml.org/sax/features/external-general-entities",
                            VARIANT_FALSE);
  reader.object->putFeature(L"http://xml.org/sax/features/external-parameter-entities",
                            VARIANT_FALSE);
  reader.object->putContentHandler(&handler);
  reader.object->putErrorHandler(&handler);

  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_UNKNOWN;
  argument.punkVal = &stream;
  const HRESULT parsed = reader.object->parse(argument);
  reader.object->putContentHandler(nullptr);
  reader.object->putErrorHandler(nullptr);
  XmlParseResult parsed_result = handler.Finish(parsed);
  RefuseUnqualifiedNames(parsed_result);
  return parsed_result;
}

}  // namespace nimbo::internal
