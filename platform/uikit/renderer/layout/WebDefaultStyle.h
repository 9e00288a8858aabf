#pragma once

// The style sheet every web page starts from: how browsers show HTML elements when the page
// says nothing (blocks, margins, headings, lists, tables, links, hidden elements).
namespace WebDefaultStyle {

const char* styleSheet();

} // namespace WebDefaultStyle
