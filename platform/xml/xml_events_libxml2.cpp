// Events straight from libxml2's push parser, read as xml_parse_libxml2.cpp
// reads a document (libxml2_push.h), but with no tree behind them. This
// reading only accepts: at the first thing that would make the whole parse
// refuse the text, or that only the whole parse judges (names with prefixes
// and namespace declarations), it stops and says so, and the caller parses
// the text whole for the verdict and its message.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "xml/document_text.h"
#include "xml/libxml2_push.h"
#include "xml/xml_events.h"
#include "xml/xml_tree.h"

namespace nimbo::internal {

namespace {

// A name that the rules of XML namespaces judge (qualified_names.h).
bool NeedsNamespaceRules(std::string_view name) {
  return name.find(':') != std::string_view::npos || name == "xmlns";
}

class Libxml2EventReader final : private Libxml2PushEvents {
 public:
  Libxml2EventReader(std::string_view text, XmlEventHandler& handler)
      : handler_(handler), push_(text, *this) {}

  bool Run() { return push_.Run() && elements_ > 0 && depth_ == 0; }

 private:
  void Start(const xmlChar* name, const xmlChar** attributes) override {
    if (depth_ >= kMaxXmlDepth || NeedsNamespaceRules(Libxml2Text(name))) {
      push_.Stop();
      return;
    }
    attributes_.clear();
    for (std::size_t i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
      const std::string_view attribute = Libxml2Text(attributes[i]);
      if (NeedsNamespaceRules(attribute)) {
        push_.Stop();
        return;
      }
      const std::string_view value = Libxml2Text(attributes[i + 1]);
      attributes_.push_back(XmlAttribute{attribute.data(), value.data()});
    }
    const std::size_t at = push_.StartTagOffset();
    ++depth_;
    ++elements_;
    handler_.Open(Libxml2Text(name), at, attributes_);
  }

  void End() override {
    --depth_;
    handler_.Close();
  }

  void Doctype() override { push_.Stop(); }

  void ProcessingInstruction(const xmlChar* target) override {
    if (Libxml2Text(target).find(':') != std::string_view::npos) push_.Stop();
  }

  // Not well-formed: the whole parse words it.
  void FatalError(const xmlError&) override {}

  XmlEventHandler& handler_;
  std::vector<XmlAttribute> attributes_;  // reused per element
  std::size_t depth_ = 0;
  std::size_t elements_ = 0;
  Libxml2Push push_;
};

}  // namespace

bool StreamXmlDocument(std::string_view text, XmlEventHandler& handler) {
  if (CheckDocumentText(text)) return false;
  return Libxml2EventReader(text, handler).Run();
}

}  // namespace nimbo::internal
