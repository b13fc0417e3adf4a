// One read of a text with libxml2's push parser, for every reader built on
// it (the tree, the stream of events): the parser's options, the parts the
// text goes in, the dictionaries its names are read into, where a start tag
// begins, and how an exception of a reader's crosses the parser. Its plain
// (SAX1) events are used: names come as written, prefixes included.

#ifndef TESSEL_PLATFORM_XML_LIBXML2_PUSH_H_
#define TESSEL_PLATFORM_XML_LIBXML2_PUSH_H_

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace nimbo::internal {

// libxml2 hands out UTF-8 as unsigned bytes.
inline std::string_view Libxml2Text(const xmlChar* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

// What a reader does with the parser's events. What it throws stops the
// parse and comes out of Libxml2Push::Run; to stop without one, it calls
// Libxml2Push::Stop. No event comes once the parse is stopped.
class Libxml2PushEvents {
 public:
  // A start tag, read to its end. Unless the reader stops the parse, the
  // parser keeps `name` until the element's end event.
  virtual void Start(const xmlChar* name, const xmlChar** attributes) = 0;
  // The end of the innermost element whose start did not stop the parse.
  virtual void End() = 0;
  // A document type declaration, reported past its name, before any of its
  // subset is read.
  virtual void Doctype() = 0;
  // A processing instruction, read whole.
  virtual void ProcessingInstruction(const xmlChar* target) = 0;
  // A fatal error: the parser gives up there, and the parse stops once the
  // reader has it. Also given once the text is read when the parser found
  // it not well-formed but no error came (a handler of errors a host set
  // for the whole process took them).
  virtual void FatalError(const xmlError& error) = 0;
  // A dictionary of names is freed: no name read into it is kept.
  virtual void NamesFreed() {}

 protected:
  ~Libxml2PushEvents() = default;
};

class Libxml2Push {
 public:
  Libxml2Push(std::string_view text, Libxml2PushEvents& events) : text_(text), events_(events) {}
  ~Libxml2Push();
  Libxml2Push(const Libxml2Push&) = delete;
  Libxml2Push& operator=(const Libxml2Push&) = delete;

  // Reads the whole text, handing its events to the reader; rethrows what
  // the reader threw, and throws std::bad_alloc when the parser runs out of
  // memory. True when the text was read to its end, not stopped, and found
  // well-formed.
  bool Run();

  // Stops the parse: no more events, no more text.
  void Stop();

  // Where the parser is in the text.
  std::size_t Position() const {
    const long consumed = xmlByteConsumed(context_.get());
    return consumed < 0 ? 0 : std::min(static_cast<std::size_t>(consumed), text_.size());
  }
  // Where the start tag whose event is being given begins: its '<'. The
  // parser is at the tag's end, and no '<' stands inside a tag: the last
  // one at or before it.
  std::size_t StartTagOffset() const {
    if (text_.empty()) return std::string_view::npos;
    const std::size_t at = std::min(Position(), text_.size() - 1);
#ifdef __GLIBC__
    const void* found = memrchr(text_.data(), '<', at + 1);
    return found == nullptr
               ? std::string_view::npos
               : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
#else
    return text_.rfind('<', at);
#endif
  }
  // Whether `name` is a text of the dictionary the parser reads into now:
  // the one text of that name while the dictionary lives.
  bool InDictionary(const xmlChar* name) const {
    return xmlDictOwns(context_->dict, name) == 1;
  }
  // The parser's state, for what a reader tells from it.
  const xmlParserCtxt& Context() const {
    return *context_;
  }

 private:
  struct ContextDeleter {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
  };
  struct Dictionary {
    xmlDictPtr names;  // null once freed
    std::size_t open;  // elements open whose names it holds
  };

  static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes);
  static void OnEnd(void* self, const xmlChar* name);
  static void OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*);
  static void OnProcessingInstruction(void* self, const xmlChar* target, const xmlChar*);
  static void OnError(void* self, const char*, ...);
  void GiveLastError();

  template <typename Step>
  void Guarded(Step step) {
    try {
      step();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
      Stop();
    }
  }

  void KeepDictionarySmall();
  void UseFreshDictionary();
  void FreeDictionary(Dictionary& dictionary);

  std::string_view text_;
  Libxml2PushEvents& events_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::vector<Dictionary> dictionaries_;  // [0]: the context's own
  std::uint32_t current_ = 0;             // the one the parser reads into
  std::vector<std::uint32_t> opened_in_;  // each open element's name's
  std::exception_ptr failure_;
  bool stopped_ = false;
};

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_LIBXML2_PUSH_H_
