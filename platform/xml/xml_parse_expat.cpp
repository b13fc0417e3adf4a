// Documents read with expat, a conforming XML 1.0 parser: it checks every
// well-formedness rule, keeps its own stack of open elements (no recursion
// on depth) and reads references in attribute values itself.

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "xml/document_text.h"
#include "xml/markup_bounds.h"
#include "xml/qualified_names.h"
#include "xml/xml_document.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

// expat allocates through operator new, so that running out of memory fails
// the same way here as in the rest of the library. Each block keeps its size
// in front, for realloc.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = ::operator new(size + kHeader, std::nothrow);
  if (block == nullptr) return nullptr;
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + kHeader;
}

void Free(void* memory) {
  if (memory != nullptr) ::operator delete(static_cast<char*>(memory) - kHeader);
}

void* Reallocate(void* memory, std::size_t size) {
  if (memory == nullptr) return Allocate(size);
  void* grown = Allocate(size);
  if (grown == nullptr) return nullptr;
  const std::size_t old_size =
      *reinterpret_cast<std::size_t*>(static_cast<char*>(memory) - kHeader);
  std::memcpy(grown, memory, std::min(old_size, size));
  Free(memory);
  return grown;
}

const XML_Memory_Handling_Suite kMemory = {&Allocate, &Reallocate, &Free};

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// The parse in progress: expat's events go to the tree, and a failure in a
// handler stops the parser rather than unwind through it.
class ExpatReader {
 public:
  ExpatReader(std::string_view text, XML_Parser parser)
      : text_(text), parser_(parser), tree_(text.size()) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &OnStart, &OnEnd);
    XML_SetStartDoctypeDeclHandler(parser, &OnDoctype);
    XML_SetProcessingInstructionHandler(parser, &OnProcessingInstruction);
  }

  XmlParseResult Run() {
    // expat copies what it is given into a buffer of its own: the text goes
    // in parts, so that its buffer holds a part and the piece that spans
    // two (no piece is longer than a part), never a second copy of the
    // whole text.
    constexpr std::size_t kPart = kMaxXmlPiece;
    static_assert(kPart <= INT_MAX);
    std::size_t at = 0;
    bool ok = true;
    do {
      const std::size_t part = std::min(kPart, text_.size() - at);
      const bool last = at + part == text_.size();
      ok = XML_Parse(parser_, text_.data() + at, static_cast<int>(part), last) == XML_STATUS_OK;
      at += part;
    } while (ok && at < text_.size());
    if (failure_) std::rethrow_exception(failure_);
    XmlParseResult result;
    if (ok) result.document = tree_.Finish();
    if (result.document != nullptr) return result;
    result.error =
        ok ? XmlParseError{text_.size(), true, PrematureEndMessage(tree_, text_)} : Error();
    return result;
  }

 private:
  static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    auto& reader = *static_cast<ExpatReader*>(self);
    reader.Guarded([&] {
      std::uint32_t count = 0;
      while (attributes[2 * count] != nullptr) ++count;
      const auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(reader.parser_));
      if (!reader.tree_.Open(name, at, count)) {
        reader.Refuse(TooDeepMessage(), at);
        return;
      }
      for (std::uint32_t i = 0; i < count; ++i) {
        reader.tree_.SetAttribute(i, attributes[2 * i], attributes[2 * i + 1]);
      }
    });
  }

  static void OnEnd(void* self, const XML_Char*) { static_cast<ExpatReader*>(self)->tree_.Close(); }

  // A document type declaration could declare entities, or name outside
  // files; it is refused before any of it is read.
  static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& reader = *static_cast<ExpatReader*>(self);
    // expat reports it once past its name: point at where it starts.
    const auto at = static_cast<std::size_t>(XML_GetCurrentByteIndex(reader.parser_));
    const std::size_t start = reader.text_.rfind("<!DOCTYPE", at);
    reader.Refuse("a document type declaration is not accepted",
                  start == std::string_view::npos ? at : start);
  }

  // XML namespaces forbid a colon in a target, as the reader on Windows has it.
  static void OnProcessingInstruction(void* self, const XML_Char* target, const XML_Char*) {
    if (std::strchr(target, ':') == nullptr) return;
    auto& reader = *static_cast<ExpatReader*>(self);
    reader.Guarded([&] {
      reader.Refuse("colons are forbidden from PI names '" + std::string(target) + "'",
                    static_cast<std::size_t>(XML_GetCurrentByteIndex(reader.parser_)));
    });
  }

  // Stops the parse: well-formed or not, the document is not read.
  void Refuse(std::string message, std::size_t at) {
    refusal_ = std::move(message);
    refusal_offset_ = at;
    XML_StopParser(parser_, XML_FALSE);
  }

  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  XmlParseError Error() const {
    const XML_Error code = XML_GetErrorCode(parser_);
    if (code == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
    const auto index = XML_GetErrorByteIndex(parser_);
    const std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), text_.size());
    XmlParseError error{at, true, {}};
    switch (code) {
      case XML_ERROR_ABORTED:
        error.offset = refusal_offset_;
        error.message = refusal_;
        break;
      case XML_ERROR_TAG_MISMATCH:
        error.message = TagMismatchMessage(tree_, text_, NameAt(text_, at));
        break;
      case XML_ERROR_NO_ELEMENTS:
        error.message = PrematureEndMessage(tree_, text_);
        break;
      case XML_ERROR_DUPLICATE_ATTRIBUTE:
        error.message = "Attribute " + std::string(NameAt(text_, at)) + " redefined";
        break;
      case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        error.message = "Extra content at the end of the document";
        break;
      case XML_ERROR_UNDEFINED_ENTITY:
        if (at < text_.size() && text_[at] == '&') {
          error.message = "Entity '" + std::string(NameAt(text_, at + 1)) + "' not defined";
          break;
        }
        [[fallthrough]];
      default:
        error.message = XML_ErrorString(code);
    }
    return error;
  }

  std::string_view text_;
  XML_Parser parser_;
  XmlTreeBuilder tree_;
  std::exception_ptr failure_;
  std::string refusal_;
  std::size_t refusal_offset_ = 0;
};

}  // namespace

XmlParseResult ParseXmlDocument(const void* bytes, std::size_t length, bool detect) {
  std::string converted;
  const std::string_view text = DocumentText(bytes, length, detect, converted);
  // What every build refuses whatever its parser would take (document_text.h,
  // qualified_names.h).
  if (auto refused = CheckDocumentText(text)) return XmlParseResult{nullptr, std::move(*refused)};
  // Told UTF-8, expat reads the bytes as such whatever a declaration says.
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreate_MM("UTF-8", &kMemory, nullptr));
  if (parser == nullptr) throw std::bad_alloc();
  XmlParseResult result = ExpatReader(text, parser.get()).Run();
  RefuseUnqualifiedNames(result);
  return result;
}

}  // namespace nimbo::internal
