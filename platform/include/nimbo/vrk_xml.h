// The platform's XML parser library (vrkxml).
//
// A parser reads one document from a byte buffer. Elements are reached
// through tag handles:
//   - a tag handle with VRK_XML_OWNED belongs to the caller, who frees it
//     with vrkDeleteXMLTag; it keeps its document alive, so it and the
//     handles below it stay usable after vrkDeleteXMLParser;
//   - a borrowed handle (flag 0) belongs to the parser or to the tag it was
//     taken from and is freed with it; vrkDeleteXMLTag ignores it.
// Every function accepts null handles: a null tag has no name (""), no
// attributes and no sub-elements.
//
// Texts (names, attribute values) are zero-ended UTF-8 and stay valid while
// the tag handle they came from lives. Only XML's own entities (&lt; &gt;
// &amp; &apos; &quot;) and character references are expanded. A document
// that XML 1.0 calls not well-formed is malformed content, and so is one with
// a document type declaration: no entity declared there is ever expanded and
// nothing is fetched.
//
// A parser and its tags are used by one thread at a time; different parsers
// are independent.

#ifndef TESSEL_PLATFORM_INCLUDE_NIMBO_VRK_XML_H_
#define TESSEL_PLATFORM_INCLUDE_NIMBO_VRK_XML_H_

#include <cstdint>

#include "nimbo/export.h"

typedef struct VrkXmlParser* HVRKXMLPARSER;
typedef struct VrkXmlTag* HVRKXMLTAG;

// Flags of vrkParserXMLBuffer.
inline constexpr int VRK_XML_DETECT = 0;  // detect the encoding (byte order mark, declaration)
inline constexpr int VRK_XML_UTF8 = 1;    // the bytes are UTF-8

// Flags of vrkGetParserXML and vrkGetXMLTagSubTag.
inline constexpr int VRK_XML_BORROWED = 0;  // the handle belongs to its parser or parent tag
inline constexpr int VRK_XML_OWNED = 1;     // the handle belongs to the caller

// A new parser, holding no document.
VRKXML_API HVRKXMLPARSER vrkCreateXMLParser();

// Parses `length` bytes (copied; the buffer may go right after the call),
// replacing the parser's document. Non-zero when the content is a
// well-formed document. Malformed or empty content leaves the parser with no
// document. Borrowed handles of the earlier document become invalid. Running
// out of memory throws std::bad_alloc, whether in this library or in the
// parser under it.
VRKXML_API int vrkParserXMLBuffer(HVRKXMLPARSER parser, const void* bytes, std::uint32_t length,
                                  int flags);

// The document's top element, or null when the parser has no document.
VRKXML_API HVRKXMLTAG vrkGetParserXML(HVRKXMLPARSER parser, int flags);

// The number of sub-elements of the element (text, comments and other nodes
// do not count).
VRKXML_API int vrkGetXMLTagSubTagCount(HVRKXMLTAG tag);

// The sub-element at that index, from 0, in document order; null when the
// index is out of range.
VRKXML_API HVRKXMLTAG vrkGetXMLTagSubTag(HVRKXMLTAG tag, int index, int flags);

// The element's name, never null.
VRKXML_API const char* vrkGetXMLTagName(HVRKXMLTAG tag);

// The value of the attribute with that name (matched exactly), or null when
// the element has none.
VRKXML_API const char* vrkGetXMLTagAttr(HVRKXMLTAG tag, const char* name);

// Frees an owned tag handle and every handle taken from it.
VRKXML_API void vrkDeleteXMLTag(HVRKXMLTAG tag);

// Frees the parser and its borrowed handles.
VRKXML_API void vrkDeleteXMLParser(HVRKXMLPARSER parser);

#endif  // TESSEL_PLATFORM_INCLUDE_NIMBO_VRK_XML_H_
