#include "xml/xml_tree.h"

#include <algorithm>
#include <cstring>

#include "xml/xml_text_position.h"

namespace nimbo::internal {

namespace {

std::size_t BlockSize(std::size_t wanted) {
  return std::clamp<std::size_t>(wanted, 1024, std::size_t{16} << 20);
}

}  // namespace

// Elements take about as many bytes as the text, their names and values
// half as many.
XmlDocument::XmlDocument(std::size_t text_length)
    : nodes(BlockSize(text_length)), texts(BlockSize(text_length / 2)) {}

XmlTreeBuilder::XmlTreeBuilder(std::size_t text_length)
    : document_(std::make_shared<XmlDocument>(text_length)) {}

const char* XmlTreeBuilder::Copy(std::string_view text) {
  auto* copy = static_cast<char*>(document_->texts.allocate(text.size() + 1, 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

bool XmlTreeBuilder::Open(std::string_view name, std::size_t offset,
                          std::uint32_t attribute_count) {
  if (open_.size() >= kMaxXmlDepth) return false;
  open_.reserve(open_.size() + 1);  // nothing below changes when this throws
  auto* node = static_cast<XmlNode*>(document_->nodes.allocate(sizeof(XmlNode), alignof(XmlNode)));
  XmlAttribute* attributes = nullptr;
  if (attribute_count > 0) {
    attributes = static_cast<XmlAttribute*>(
        document_->texts.allocate(attribute_count * sizeof(XmlAttribute), alignof(XmlAttribute)));
    for (std::uint32_t i = 0; i < attribute_count; ++i) attributes[i] = XmlAttribute{"", ""};
  }
  *node = XmlNode{Copy(name), attributes, attribute_count, nullptr, nullptr, offset};
  if (open_.empty()) {
    document_->top = node;
  } else {
    OpenElement& parent = open_.back();
    if (parent.last_child == nullptr) {
      parent.node->first_child = node;
    } else {
      parent.last_child->next_sibling = node;
    }
    parent.last_child = node;
  }
  open_.push_back(OpenElement{node, nullptr});
  if (open_.size() == 4) ++document_->elements_three_levels_down;  // the top element is open_[0]
  return true;
}

void XmlTreeBuilder::SetAttribute(std::uint32_t index, std::string_view name,
                                  std::string_view value) {
  XmlNode& node = *open_.back().node;
  if (index < node.attribute_count) node.attributes[index] = XmlAttribute{Copy(name), Copy(value)};
}

void XmlTreeBuilder::Close() {
  if (!open_.empty()) open_.pop_back();
}

std::shared_ptr<const XmlDocument> XmlTreeBuilder::Finish() {
  if (document_->top == nullptr || !open_.empty()) return nullptr;
  return std::move(document_);
}

std::string TagMismatchMessage(const XmlTreeBuilder& tree, std::string_view text,
                               std::string_view end_name) {
  const XmlTreeBuilder::OpenElement* open = tree.Innermost();
  if (open == nullptr) return "Unexpected end tag : " + std::string(end_name);
  return "Opening and ending tag mismatch: " + std::string(open->node->name) + " line " +
         std::to_string(XmlPositionOf(text, open->node->offset).line) + " and " +
         std::string(end_name);
}

std::string PrematureEndMessage(const XmlTreeBuilder& tree, std::string_view text) {
  const XmlTreeBuilder::OpenElement* open = tree.Innermost();
  if (open == nullptr) return "Document is empty";
  return "Premature end of data in tag " + std::string(open->node->name) + " line " +
         std::to_string(XmlPositionOf(text, open->node->offset).line);
}

std::string TooDeepMessage() {
  return "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
}

std::string_view NameAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  auto ends_name = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/' || c == '=' ||
           c == ';' || c == '"' || c == '\'' || c == '<' || c == '&' || c == '\0';
  };
  while (end < text.size() && !ends_name(text[end])) ++end;
  return at < end ? text.substr(at, end - at) : std::string_view();
}

XmlElement TopElement(const XmlDocument& document) {
  return XmlElement{document.top};
}

std::size_t ElementsThreeLevelsDown(const XmlDocument& document) {
  return document.elements_three_levels_down;
}

XmlElement FirstSubElement(XmlElement element) {
  return XmlElement{element.node->first_child};
}

XmlElement NextSiblingElement(XmlElement element) {
  return XmlElement{element.node->next_sibling};
}

const char* ElementName(XmlElement element) {
  return element.node->name;
}

const char* ElementAttribute(XmlElement element, const char* name) {
  const XmlNode& node = *element.node;
  for (std::uint32_t i = 0; i < node.attribute_count; ++i) {
    if (std::strcmp(node.attributes[i].name, name) == 0) return node.attributes[i].value;
  }
  return nullptr;
}

std::uint32_t ElementAttributeCount(XmlElement element) {
  return element.node->attribute_count;
}

XmlAttribute ElementAttributeAt(XmlElement element, std::uint32_t index) {
  return element.node->attributes[index];
}

std::size_t ElementOffset(XmlElement element) {
  return element.node->offset;
}

}  // namespace nimbo::internal
