#include "xml/libxml2_push.h"

#include <algorithm>
#include <climits>
#include <new>

#include "xml/markup_bounds.h"

namespace nimbo::internal {

namespace {

Libxml2Push& Of(void* self) {
  return *static_cast<Libxml2Push*>(self);
}

// libxml2 2.9 reads every name into a dictionary whose table stops growing
// at 4,608 slots, so that a lookup costs more the more names it holds
// (1,000,000 distinct names took 135 s). Past this many names the parser
// reads into a fresh one; an earlier one lives while an element whose name
// it holds is open (the first one, with the parser's own names, for the
// parse).
constexpr int kNamesPerDictionary = 4096;

}  // namespace

Libxml2Push::~Libxml2Push() {
  if (context_ != nullptr && !dictionaries_.empty()) context_->dict = dictionaries_[0].names;
  for (std::size_t i = 1; i < dictionaries_.size(); ++i) {
    if (dictionaries_[i].names != nullptr) xmlDictFree(dictionaries_[i].names);
  }
}

bool Libxml2Push::Run() {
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
  // XML's own entities expanded in values (the only ones there can be), the
  // bytes read as UTF-8 whatever a declaration names, nothing fetched; no
  // size bound of libxml2's own, since every build's bounds come first
  // (markup_bounds.h, kMaxXmlDepth).
  xmlCtxtUseOptions(context_.get(),
                    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
  // The parser keeps what it is given in a buffer of its own: the text goes
  // in parts, so that it holds a part and what is left of the one before,
  // never a second copy of the whole text.
  constexpr std::size_t kPart = kMaxXmlPiece;
  static_assert(kPart <= INT_MAX);
  std::size_t at = 0;
  do {
    const std::size_t part = std::min(kPart, text_.size() - at);
    at += part;
    xmlParseChunk(context_.get(), text_.data() + at - part, static_cast<int>(part),
                  at == text_.size());
  } while (!stopped_ && at < text_.size());
  // A handler of errors for the whole process, which a host may set, takes
  // them from the context's own: the last one is all there is then.
  if (!stopped_ && !context_->wellFormed) GiveLastError();
  if (failure_) std::rethrow_exception(failure_);
  return !stopped_ && context_->wellFormed;
}

void Libxml2Push::Stop() {
  stopped_ = true;
  xmlStopParser(context_.get());
}

void Libxml2Push::KeepDictionarySmall() {
  if (xmlDictSize(context_->dict) >= kNamesPerDictionary) UseFreshDictionary();
}

void Libxml2Push::UseFreshDictionary() {
  xmlDictPtr fresh = xmlDictCreate();
  if (fresh == nullptr) throw std::bad_alloc();
  Dictionary& current = dictionaries_[current_];
  if (current.open == 0 && current_ != 0) FreeDictionary(current);
  try {
    dictionaries_.push_back(Dictionary{fresh, 0});
  } catch (...) {
    xmlDictFree(fresh);
    throw;
  }
  current_ = static_cast<std::uint32_t>(dictionaries_.size() - 1);
  context_->dict = fresh;
}

void Libxml2Push::OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
  auto& push = Of(self);
  if (push.stopped_) return;
  push.Guarded([&] {
    push.events_.Start(name, attributes);
    if (push.stopped_) return;
    // The parser keeps the element's name, from the dictionary it was read
    // into, until the element ends.
    push.opened_in_.push_back(push.current_);
    ++push.dictionaries_[push.current_].open;
    push.KeepDictionarySmall();
  });
}

void Libxml2Push::OnEnd(void* self, const xmlChar*) {
  auto& push = Of(self);
  if (push.stopped_) return;
  push.Guarded([&] { push.events_.End(); });
  if (push.opened_in_.empty()) return;
  const std::uint32_t in = push.opened_in_.back();
  push.opened_in_.pop_back();
  Dictionary& dictionary = push.dictionaries_[in];
  if (--dictionary.open == 0 && in != push.current_ && in != 0) push.FreeDictionary(dictionary);
}

void Libxml2Push::OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto& push = Of(self);
  if (push.stopped_) return;
  push.Guarded([&] { push.events_.Doctype(); });
}

void Libxml2Push::OnProcessingInstruction(void* self, const xmlChar* target, const xmlChar*) {
  auto& push = Of(self);
  if (push.stopped_) return;
  push.Guarded([&] {
    push.events_.ProcessingInstruction(target);
    if (!push.stopped_) push.KeepDictionarySmall();
  });
}

void Libxml2Push::OnError(void* self, const char*, ...) {
  auto& push = Of(self);
  if (!push.stopped_) push.GiveLastError();
}

void Libxml2Push::GiveLastError() {
  const xmlError* error = xmlCtxtGetLastError(context_.get());
  if (error == nullptr || error->level != XML_ERR_FATAL) return;
  Guarded([&] {
    if (error->code == XML_ERR_NO_MEMORY) throw std::bad_alloc();
    events_.FatalError(*error);
    Stop();
  });
}

void Libxml2Push::FreeDictionary(Dictionary& dictionary) {
  events_.NamesFreed();
  xmlDictFree(dictionary.names);
  dictionary.names = nullptr;
}

}  // namespace nimbo::internal
