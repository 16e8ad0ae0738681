// What the scripting objects ask of the document's nodes: where a node lies, whether the
// document still holds it, its pictures, and the document's sections.
#pragma once

#include <functional>

#include "toolbox/document/VDocText.h"

namespace nubo {

// The outermost ancestor of a node: the document for the body, or a header, footer or
// floating node; the node itself when it has no parent.
VDocNode* GetRootNode(const VDocNode& node);
// True when the document holds the node: in its body, a header, a footer or its floating nodes.
bool IsNodeOfDocument(const VDocText& document, const VDocNode& node);
// The node with the id, pictures inside paragraphs included; null for none.
VRefPtr<VDocNode> FindNodeByID(const VDocText& document, const VString& id);

// Visits every node of the document that has an id: the body's, the headers' and footers',
// the floating nodes and the pictures in the text.
void ForEachNode(const VDocText& document, const std::function<void(VDocNode&)>& visit);
// True when the document holds the picture in the text of one of its paragraphs.
VDocNode* FindPictureParagraph(const VDocText& document, const VDocNode& picture);

// The pictures that stand in a paragraph's text, in text order, with their offsets in it.
void ForEachInlinePicture(const VDocNode& paragraph, const std::function<bool(VDocNode& picture, sLONG offset)>& visit);
// The offset of a picture in a paragraph's text; -1 when the paragraph holds it no longer.
sLONG FindInlinePicture(const VDocNode& paragraph, const VDocNode& picture);
// The paragraph that holds an inline picture, searched among the nodes of a text space.
VDocNode* FindParagraphOfPicture(const VDocNode& root, const VDocNode& picture);

// Sections of the body, from 1: a section ends after a node that sets a section break.
sLONG GetSectionCount(const VDocText& document);
sLONG GetSectionIndexAt(const VDocText& document, sLONG position);
// False for a section that does not exist.
bool GetSectionRange(const VDocText& document, sLONG section, sLONG& outStart, sLONG& outEnd);

// The header or footer of a section for a page kind: the kind's own, else the one for every
// page, looked for in the section and then in what every section inherits.
VDocNode* FindHeaderFooter(const VDocText& document, eHeaderFooter which, sLONG section, ePageSection pageKind);

}  // namespace nubo
