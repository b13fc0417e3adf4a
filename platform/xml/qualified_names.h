// The names of a parsed document held to the rules of XML namespaces, so
// that every build gives one verdict: the reader on Windows applies them
// while it parses, libxml2's plain events on other systems give names as
// written.

#ifndef TESSEL_PLATFORM_XML_QUALIFIED_NAMES_H_
#define TESSEL_PLATFORM_XML_QUALIFIED_NAMES_H_

#include <cstddef>
#include <optional>

#include "xml/xml_document.h"

namespace nimbo::internal {

// The first name, in document order, that is not a qualified name (a name
// with at most one ':', which neither starts nor ends it), whose prefix is
// not declared by an `xmlns:prefix` attribute of its element or of one
// around it (`xml` is always declared), that declares a prefix against the
// rules (an empty namespace, `xmlns`, `xml` or its namespace bound otherwise),
// or that names an attribute twice by namespace and local name. Null when
// every name is sound.
std::optional<XmlParseError> CheckQualifiedNames(const XmlDocument& document);

// A parse's result, its document dropped and the error set when its names
// break those rules.
void RefuseUnqualifiedNames(XmlParseResult& result);

}  // namespace nimbo::internal

#endif  // TESSEL_PLATFORM_XML_QUALIFIED_NAMES_H_
