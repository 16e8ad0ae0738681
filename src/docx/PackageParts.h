// The fixed texts of the package: content types, relationship types and namespaces.
#pragma once

namespace nubo::docx {

// The date of every deterministic export: of the copy and of the document's properties.
inline constexpr const char* kDeterministicDate = "2018-01-01T00:00:00Z";

// Standalone "yes" tells a parser that no markup declared outside the part affects its content.
inline constexpr const char* kXMLDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Readers match content types as whole strings, so one changed character is enough for a part not
// to be recognised as what it is.
inline constexpr const char* kContentTypeDocument =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* kContentTypeStyles =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char* kContentTypeNumbering =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
inline constexpr const char* kContentTypeSettings =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr const char* kContentTypeHeader =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr const char* kContentTypeFooter =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
// Core properties belong to the packaging standard and not to WordprocessingML, hence the package
// prefix where the neighbours have officedocument.
inline constexpr const char* kContentTypeCoreProperties = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* kContentTypeExtendedProperties =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char* kContentTypeRelationships = "application/vnd.openxmlformats-package.relationships+xml";
// The general XML type, which says nothing about the kind of part.
inline constexpr const char* kContentTypeXML = "application/xml";

// Common start of the relationship types below. It has to be a macro, because the compiler joins
// adjacent string literals but can't join a literal to a constexpr pointer. The closing slash is
// part of it, so the names that follow carry none. The #undef after the last use keeps it out of
// the files that include this header.
#define NUBO_OFFICE_RELS "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
inline constexpr const char* kRelTypeOfficeDocument = NUBO_OFFICE_RELS "officeDocument";
inline constexpr const char* kRelTypeStyles = NUBO_OFFICE_RELS "styles";
inline constexpr const char* kRelTypeNumbering = NUBO_OFFICE_RELS "numbering";
inline constexpr const char* kRelTypeSettings = NUBO_OFFICE_RELS "settings";
// Written out in full because this type lies under the package's relationships and not under the
// office prefix of the macro.
inline constexpr const char* kRelTypeCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kRelTypeExtendedProperties = NUBO_OFFICE_RELS "extended-properties";
inline constexpr const char* kRelTypeHyperlink = NUBO_OFFICE_RELS "hyperlink";
inline constexpr const char* kRelTypeImage = NUBO_OFFICE_RELS "image";
inline constexpr const char* kRelTypeHeader = NUBO_OFFICE_RELS "header";
inline constexpr const char* kRelTypeFooter = NUBO_OFFICE_RELS "footer";
#undef NUBO_OFFICE_RELS

inline constexpr const char* kNamespaceContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
// Namespace of the elements inside relationship parts. kNamespaceR below is a different one: it
// qualifies attributes such as r:id, by which a document's elements point to a relationship. With
// the two swapped those references would not resolve.
inline constexpr const char* kNamespaceRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kNamespaceW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kNamespaceWP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char* kNamespaceR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kNamespaceV = "urn:schemas-microsoft-com:vml";
inline constexpr const char* kNamespaceMC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char* kNamespaceWPS = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
inline constexpr const char* kNamespaceWNE = "http://schemas.microsoft.com/office/word/2006/wordml";
inline constexpr const char* kNamespaceA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kNamespacePic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* kNamespaceCP = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr const char* kNamespaceDC = "http://purl.org/dc/elements/1.1/";
// Qualifies the created and modified dates of the core properties; the plain elements such as
// title and creator use kNamespaceDC.
inline constexpr const char* kNamespaceDCTerms = "http://purl.org/dc/terms/";
inline constexpr const char* kNamespaceDCMIType = "http://purl.org/dc/dcmitype/";
// Needed for xsi:type, which the dates in the core properties carry to name their format.
inline constexpr const char* kNamespaceXSI = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kNamespaceExtended =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr const char* kNamespaceVT = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// Not a namespace to declare but a value: the w:uri attribute of a w:compatSetting element takes
// it.
inline constexpr const char* kCompatibilitySettingsURI = "http://schemas.microsoft.com/office/word";

}  // namespace nubo::docx
