// Documents read with libxml2's push parser, a conforming XML 1.0 parser
// that takes names by the fifth edition's rules (letters of every Unicode
// version), as the reader on Windows does. Its plain (SAX1) events are
// used: names come as written, prefixes included, and the namespace rules
// are held once for every build (qualified_names.h). It keeps its own stack
// of open elements (no recursion on depth) and reads references in
// attribute values itself. A document type declaration stops it before
// any of its subset is read, so no entity is declared, none but XML's own
// is ever expanded, and nothing is fetched.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "xml/document_text.h"
#include "xml/markup_bounds.h"
#include "xml/qualified_names.h"
#include "xml/xml_document.h"
#include "xml/xml_space.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

std::string_view View(const xmlChar* text) {
  // libxml2 hands out UTF-8 as unsigned bytes.
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

struct ContextDeleter {
  void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

// The parse in progress: libxml2's events go to the tree, and a failure in
// a handler stops the parser rather than unwind through it.
class Libxml2Reader {
 public:
  explicit Libxml2Reader(std::string_view text) : text_(text), tree_(text.size()) {}
  ~Libxml2Reader() {
    if (context_ != nullptr && !dictionaries_.empty()) context_->dict = dictionaries_[0].names;
    for (std::size_t i = 1; i < dictionaries_.size(); ++i) {
      if (dictionaries_[i].names != nullptr) xmlDictFree(dictionaries_[i].names);
    }
  }
  Libxml2Reader(const Libxml2Reader&) = delete;
  Libxml2Reader& operator=(const Libxml2Reader&) = delete;

  XmlParseResult Run() {
    // Set once per process: libxml2's own tables, before the first parse.
    static const bool kInitialized = [] {
      xmlInitParser();
      return true;
    }();
    (void)kInitialized;
    xmlSAXHandler handler{};
    // The plain handler (SAX1's layout): names as written. Its error event
    // says only that there is one; the error itself is the context's.
    handler.initialized = 1;
    handler.startElement = &OnStart;
    handler.endElement = &OnEnd;
    handler.internalSubset = &OnDoctype;
    handler.processingInstruction = &OnProcessingInstruction;
    handler.error = &OnError;
    context_.reset(xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr));
    if (context_ == nullptr) throw std::bad_alloc();
    dictionaries_.push_back(Dictionary{context_->dict, 0});
    // XML's own entities expanded in values (the only ones there can be),
    // the bytes read as UTF-8 whatever a declaration names, nothing
    // fetched; no size bound of libxml2's own, since every build's bounds
    // come first (markup_bounds.h, kMaxXmlDepth).
    xmlCtxtUseOptions(context_.get(),
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    // The parser keeps what it is given in a buffer of its own: the text
    // goes in parts, so that it holds a part and what is left of the one
    // before, never a second copy of the whole text.
    constexpr std::size_t kPart = kMaxXmlPiece;
    static_assert(kPart <= INT_MAX);
    std::size_t at = 0;
    do {
      const std::size_t part = std::min(kPart, text_.size() - at);
      at += part;
      xmlParseChunk(context_.get(), text_.data() + at - part, static_cast<int>(part),
                    at == text_.size());
    } while (!error_ && at < text_.size());
    // A handler of errors for the whole process, which a host may set, takes
    // them from the context's own: the last one is all there is then.
    if (!error_ && !context_->wellFormed) OnError(this, "");
    if (failure_) std::rethrow_exception(failure_);
    XmlParseResult result;
    if (!error_ && context_->wellFormed) result.document = tree_.Finish();
    if (result.document != nullptr) return result;
    result.error = error_ ? std::move(error_info_)
                          : XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)};
    return result;
  }

 private:
  static Libxml2Reader& Of(void* self) { return *static_cast<Libxml2Reader*>(self); }

  // Where the parser is in the text.
  std::size_t Position() const {
    const long consumed = xmlByteConsumed(context_.get());
    return consumed < 0 ? 0 : std::min(static_cast<std::size_t>(consumed), text_.size());
  }

  // The last '<' at or before `at`; npos when none.
  std::size_t TagStartBefore(std::size_t at) const {
    if (text_.empty()) return std::string_view::npos;
    at = std::min(at, text_.size() - 1);
#ifdef __GLIBC__
    const void* found = memrchr(text_.data(), '<', at + 1);
    return found == nullptr
               ? std::string_view::npos
               : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
#else
    return text_.rfind('<', at);
#endif
  }

  static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
    auto& reader = Of(self);
    reader.Guarded([&] {
      std::uint32_t count = 0;
      while (attributes != nullptr && attributes[2 * count] != nullptr) ++count;
      // The parser is at the tag's end, and no '<' stands inside a tag.
      const std::size_t at = reader.TagStartBefore(reader.Position());
      if (!reader.tree_.OpenNamed(reader.NameIdOf(name), at, count)) {
        reader.Refuse(TooDeepMessage(), at);
        return;
      }
      for (std::uint32_t i = 0; i < count; ++i) {
        reader.tree_.SetNamedAttribute(i, reader.NameIdOf(attributes[2 * i]),
                                       View(attributes[2 * i + 1]));
      }
      // The parser keeps the element's name, from the dictionary it was
      // read into, until the element ends.
      reader.opened_in_.push_back(reader.current_);
      ++reader.dictionaries_[reader.current_].open;
      reader.KeepDictionarySmall();
    });
  }

  static void OnEnd(void* self, const xmlChar*) {
    auto& reader = Of(self);
    reader.tree_.Close();
    if (reader.opened_in_.empty()) return;
    const std::uint32_t in = reader.opened_in_.back();
    reader.opened_in_.pop_back();
    Dictionary& dictionary = reader.dictionaries_[in];
    if (--dictionary.open == 0 && in != reader.current_ && in != 0) {
      reader.ForgetKnownNames();
      xmlDictFree(dictionary.names);
      dictionary.names = nullptr;
    }
  }

  // libxml2 2.9 reads every name into a dictionary whose table stops
  // growing at 4,608 slots, so that a lookup costs more the more names it
  // holds (1,000,000 distinct names took 135 s). Past kNamesPerDictionary
  // names the parser reads into a fresh one; an earlier one lives while an
  // element whose name it holds is open (the first one, with the parser's
  // own names, for the parse).
  static constexpr int kNamesPerDictionary = 4096;

  void KeepDictionarySmall() {
    if (xmlDictSize(context_->dict) < kNamesPerDictionary) return;
    xmlDictPtr fresh = xmlDictCreate();
    if (fresh == nullptr) throw std::bad_alloc();
    Dictionary& current = dictionaries_[current_];
    if (current.open == 0 && current_ != 0) {
      ForgetKnownNames();
      xmlDictFree(current.names);
      current.names = nullptr;
    }
    try {
      dictionaries_.push_back(Dictionary{fresh, 0});
    } catch (...) {
      xmlDictFree(fresh);
      throw;
    }
    current_ = static_cast<std::uint32_t>(dictionaries_.size() - 1);
    context_->dict = fresh;
  }

  // The parser reads names into its dictionary, one text for each name
  // while the dictionary lives: the tree's number of a name seen lately is
  // kept by that text's address, until a dictionary is freed.
  std::uint32_t NameIdOf(const xmlChar* name) {
    // The dictionary packs its texts byte by byte: every bit of the address
    // counts.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name);
    KnownName& known = known_names_[(address * 0x9E3779B97F4A7C15u) >> (64 - kKnownNameBits)];
    if (known.text == name && name != nullptr) return known.id;
    const std::uint32_t id = tree_.NameId(View(name));
    if (name != nullptr && xmlDictOwns(context_->dict, name) == 1) known = KnownName{name, id};
    return id;
  }
  void ForgetKnownNames() {
    known_names_.fill(KnownName{});
  }

  // A document type declaration could declare entities, or name outside
  // files; it is refused before its subset is read.
  static void OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto& reader = Of(self);
    reader.Guarded([&] {
      // Reported once past its name: point at where it starts.
      const std::size_t at = reader.Position();
      const std::size_t start = reader.text_.rfind("<!DOCTYPE", at);
      reader.Refuse("a document type declaration is not accepted",
                    start == std::string_view::npos ? at : start);
    });
  }

  // XML namespaces forbid a colon in a target, as the reader on Windows has it.
  static void OnProcessingInstruction(void* self, const xmlChar* target, const xmlChar*) {
    const std::string_view name = View(target);
    auto& reader = Of(self);
    if (name.find(':') == std::string_view::npos) {
      reader.Guarded([&] { reader.KeepDictionarySmall(); });
      return;
    }
    reader.Guarded([&] {
      // Reported once read whole: point at where it starts.
      const std::size_t at = reader.Position();
      const std::size_t start = reader.text_.rfind("<?" + std::string(name), at);
      reader.Refuse("colons are forbidden from PI names '" + std::string(name) + "'",
                    start == std::string_view::npos ? at : start);
    });
  }

  // The first fatal error stands: the parser gives up there.
  static void OnError(void* self, const char*, ...) {
    auto& reader = Of(self);
    const xmlError* error = xmlCtxtGetLastError(reader.context_.get());
    if (error == nullptr || error->level != XML_ERR_FATAL || reader.error_) return;
    reader.Guarded([&] {
      if (error->code == XML_ERR_NO_MEMORY) throw std::bad_alloc();
      reader.error_ = true;
      reader.error_info_ = reader.Error(*error);
    });
  }

  XmlParseError Error(const xmlError& error) const {
    std::size_t at = Position();
    switch (error.code) {
      case XML_ERR_TAG_NAME_MISMATCH: {
        // Reported past the end tag, which holds no '<': placed at its name.
        const std::size_t tag = text_.rfind("</", at);
        return XmlParseError{
            tag == std::string_view::npos ? at : tag + 2, true,
            TagMismatchMessage(tree_, text_, error.str2 != nullptr ? error.str2 : "")};
      }
      case XML_ERR_ATTRIBUTE_REDEFINED:
        at = RedefinedAttributeAt(at, error.str1 != nullptr ? error.str1 : "");
        break;
      case XML_ERR_DOCUMENT_END:
      case XML_ERR_TAG_NOT_FINISHED:
        // Given its parts, the parser takes the text's end inside a piece
        // for content after the document: it is the end of that piece, or
        // of an element, that is missing.
        if (context_->instate == XML_PARSER_CDATA_SECTION) {
          return XmlParseError{text_.size(), true, "CData section not finished"};
        }
        if (tree_.Innermost() != nullptr || tree_.Document().nodes.size() == 0) {
          return XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)};
        }
        break;
      case XML_ERR_DOCUMENT_EMPTY:
        // Its words when text comes before the top element, as it has them
        // reading a whole text at once.
        if (std::find_if_not(text_.begin(), text_.end(), IsXmlSpace) != text_.end()) {
          return XmlParseError{at, true, "Start tag expected, '<' not found"};
        }
        break;
      default:
        break;
    }
    std::string message = error.message != nullptr ? error.message : "not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    return XmlParseError{at, true, std::move(message)};
  }

  // The parser reports an attribute given twice past its value, which
  // holds no quote of its own kind: placed at its name.
  std::size_t RedefinedAttributeAt(std::size_t at, std::string_view name) const {
    if (at < 2 || (text_[at - 1] != '"' && text_[at - 1] != '\'')) return at;
    std::size_t i = text_.rfind(text_[at - 1], at - 2);
    if (i == std::string_view::npos) return at;
    while (i > 0 && IsXmlSpace(text_[i - 1])) --i;
    if (i == 0 || text_[i - 1] != '=') return at;
    --i;
    while (i > 0 && IsXmlSpace(text_[i - 1])) --i;
    if (i < name.size() || text_.compare(i - name.size(), name.size(), name) != 0) return at;
    return i - name.size();
  }

  // Stops the parse: well-formed or not, the document is not read.
  void Refuse(std::string message, std::size_t at) {
    if (!error_) {
      error_ = true;
      error_info_ = XmlParseError{at, true, std::move(message)};
    }
    xmlStopParser(context_.get());
  }

  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
      error_ = true;
      xmlStopParser(context_.get());
    }
  }

  struct KnownName {
    const xmlChar* text = nullptr;
    std::uint32_t id = 0;
  };
  static constexpr unsigned kKnownNameBits = 8;
  static constexpr std::size_t kKnownNames = std::size_t{1} << kKnownNameBits;

  struct Dictionary {
    xmlDictPtr names;  // null once freed
    std::size_t open;  // elements open whose names it holds
  };

  std::string_view text_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::vector<Dictionary> dictionaries_;  // [0]: the context's own
  std::uint32_t current_ = 0;             // the one the parser reads into
  std::vector<std::uint32_t> opened_in_;  // each open element's name's
  XmlTreeBuilder tree_;
  std::array<KnownName, kKnownNames> known_names_{};
  std::exception_ptr failure_;
  bool error_ = false;
  XmlParseError error_info_;
};

}  // namespace

XmlParseResult ParseXmlDocument(const void* bytes, std::size_t length, bool detect) {
  std::string converted;
  const std::string_view text = DocumentText(bytes, length, detect, converted);
  // What every build refuses whatever its parser would take (document_text.h,
  // qualified_names.h).
  if (auto refused = CheckDocumentText(text)) return XmlParseResult{nullptr, std::move(*refused)};
  XmlParseResult result = Libxml2Reader(text).Run();
  RefuseUnqualifiedNames(result);
  return result;
}

}  // namespace nimbo::internal
