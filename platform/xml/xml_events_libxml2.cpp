// Events straight from libxml2's push parser, read as xml_parse_libxml2.cpp
// reads a document (the same options, the same parts of text, the same
// bounds), but with no tree behind them. This reading only accepts: at the
// first thing that would make the whole parse refuse the text, or that only
// the whole parse judges (names with prefixes and namespace declarations),
// it stops and says so, and the caller parses the text whole for the
// verdict and its message.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "xml/document_text.h"
#include "xml/markup_bounds.h"
#include "xml/xml_events.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

std::string_view View(const xmlChar* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

// A name that the rules of XML namespaces judge (qualified_names.h).
bool NeedsNamespaceRules(std::string_view name) {
  return name.find(':') != std::string_view::npos || name == "xmlns";
}

struct ContextDeleter {
  void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

class Libxml2EventReader {
 public:
  Libxml2EventReader(std::string_view text, XmlEventHandler& handler)
      : text_(text), handler_(handler) {}
  ~Libxml2EventReader() {
    if (context_ != nullptr && !dictionaries_.empty()) context_->dict = dictionaries_[0].names;
    for (std::size_t i = 1; i < dictionaries_.size(); ++i) {
      if (dictionaries_[i].names != nullptr) xmlDictFree(dictionaries_[i].names);
    }
  }
  Libxml2EventReader(const Libxml2EventReader&) = delete;
  Libxml2EventReader& operator=(const Libxml2EventReader&) = delete;

  bool Run() {
    static const bool kInitialized = [] {
      xmlInitParser();
      return true;
    }();
    (void)kInitialized;
    xmlSAXHandler handler{};
    handler.initialized = 1;
    handler.startElement = &OnStart;
    handler.endElement = &OnEnd;
    handler.internalSubset = &OnDoctype;
    handler.processingInstruction = &OnProcessingInstruction;
    handler.error = &OnError;
    context_.reset(xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr));
    if (context_ == nullptr) throw std::bad_alloc();
    dictionaries_.push_back(Dictionary{context_->dict, 0});
    xmlCtxtUseOptions(context_.get(),
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    constexpr std::size_t kPart = kMaxXmlPiece;
    static_assert(kPart <= INT_MAX);
    std::size_t at = 0;
    do {
      const std::size_t part = std::min(kPart, text_.size() - at);
      at += part;
      xmlParseChunk(context_.get(), text_.data() + at - part, static_cast<int>(part),
                    at == text_.size());
    } while (!stopped_ && at < text_.size());
    if (failure_) std::rethrow_exception(failure_);
    return !stopped_ && context_->wellFormed && elements_ > 0 && depth_ == 0;
  }

 private:
  static Libxml2EventReader& Of(void* self) { return *static_cast<Libxml2EventReader*>(self); }

  std::size_t Position() const {
    const long consumed = xmlByteConsumed(context_.get());
    return consumed < 0 ? 0 : std::min(static_cast<std::size_t>(consumed), text_.size());
  }

  static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
    auto& reader = Of(self);
    if (reader.stopped_) return;
    reader.Guarded([&] {
      if (reader.depth_ >= kMaxXmlDepth || NeedsNamespaceRules(View(name))) {
        reader.Stop();
        return;
      }
      std::vector<XmlAttribute>& read = reader.attributes_;
      read.clear();
      for (std::size_t i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        const std::string_view attribute = View(attributes[i]);
        if (NeedsNamespaceRules(attribute)) {
          reader.Stop();
          return;
        }
        const std::string_view value = View(attributes[i + 1]);
        read.push_back(XmlAttribute{attribute.data(), value.data()});
      }
      // The parser is at the tag's end, and no '<' stands inside a tag.
      const std::size_t at = reader.text_.rfind('<', reader.Position());
      ++reader.depth_;
      ++reader.elements_;
      reader.handler_.Open(View(name), at, read);
      reader.opened_in_.push_back(reader.current_);
      ++reader.dictionaries_[reader.current_].open;
      reader.KeepDictionarySmall();
    });
  }

  static void OnEnd(void* self, const xmlChar*) {
    auto& reader = Of(self);
    if (reader.stopped_) return;
    reader.Guarded([&] {
      --reader.depth_;
      reader.handler_.Close();
    });
    if (reader.opened_in_.empty()) return;
    const std::uint32_t in = reader.opened_in_.back();
    reader.opened_in_.pop_back();
    Dictionary& dictionary = reader.dictionaries_[in];
    if (--dictionary.open == 0 && in != reader.current_ && in != 0) {
      xmlDictFree(dictionary.names);
      dictionary.names = nullptr;
    }
  }

  // As the whole parse does: a lookup in libxml2's dictionary costs more
  // the more names it holds, so past so many names the parser reads into a
  // fresh one, and an earlier one lives while an element whose name it
  // holds is open.
  static constexpr int kNamesPerDictionary = 4096;

  void KeepDictionarySmall() {
    if (xmlDictSize(context_->dict) < kNamesPerDictionary) return;
    xmlDictPtr fresh = xmlDictCreate();
    if (fresh == nullptr) throw std::bad_alloc();
    Dictionary& current = dictionaries_[current_];
    if (current.open == 0 && current_ != 0) {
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

  static void OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    Of(self).Stop();
  }

  static void OnProcessingInstruction(void* self, const xmlChar* target, const xmlChar*) {
    auto& reader = Of(self);
    if (View(target).find(':') != std::string_view::npos) {
      reader.Stop();
      return;
    }
    reader.Guarded([&] { reader.KeepDictionarySmall(); });
  }

  static void OnError(void* self, const char*, ...) {
    auto& reader = Of(self);
    const xmlError* error = xmlCtxtGetLastError(reader.context_.get());
    if (error == nullptr || error->level != XML_ERR_FATAL) return;
    if (error->code == XML_ERR_NO_MEMORY && !reader.failure_) {
      reader.failure_ = std::make_exception_ptr(std::bad_alloc());
    }
    reader.Stop();
  }

  void Stop() {
    stopped_ = true;
    xmlStopParser(context_.get());
  }

  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
      Stop();
    }
  }

  struct Dictionary {
    xmlDictPtr names;  // null once freed
    std::size_t open;  // elements open whose names it holds
  };

  std::string_view text_;
  XmlEventHandler& handler_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::vector<Dictionary> dictionaries_;  // [0]: the context's own
  std::uint32_t current_ = 0;
  std::vector<std::uint32_t> opened_in_;
  std::vector<XmlAttribute> attributes_;  // reused per element
  std::size_t depth_ = 0;
  std::size_t elements_ = 0;
  std::exception_ptr failure_;
  bool stopped_ = false;
};

}  // namespace

bool StreamXmlDocument(std::string_view text, XmlEventHandler& handler) {
  if (CheckDocumentText(text)) return false;
  return Libxml2EventReader(text, handler).Run();
}

}  // namespace nimbo::internal
