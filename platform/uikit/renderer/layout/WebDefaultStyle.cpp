/*
 * Holds one constant CSS text and hands out a pointer to it. The rules give elements their display
 * type first, then margins, list markers, table parts, text styles and links. Nothing is computed
 * here: sizes are mostly in em, so they follow the font size the page ends up with, and where two
 * rules meet, selector weight decides before order does.
 */
#include "WebDefaultStyle.h"

namespace WebDefaultStyle {

// The text is a string literal, so the pointer stays valid for the life of the process and the
// caller must not free it.
const char* styleSheet()
{
    // An em margin counts from the element's own font size: with 16px text around it, h1 is 32px
    // and its 0.67em margin about 21px. [hidden] weighs more than a bare tag name, so it hides a
    // div although the div rule comes later. Nested lists rely on weight too: "ul ul ul" outweighs
    // "ul ul", which turns the third level's circle into a square. A new rule has to be checked
    // against these weights as well as its place.
    return R"CSS(
html { display: block; position: relative; }
head, script, style, title, meta, link, base, noscript, template, datalist, param { display: none; }
[hidden] { display: none; }

body { display: block; margin: 8px; }

address, article, aside, blockquote, center, details, dialog, dd, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, header, hgroup, hr, legend, listing, main, menu, nav, ol, p,
plaintext, pre, section, summary, ul, xmp { display: block; }

p, blockquote, figure, listing, plaintext, pre, xmp, dl { margin-top: 1em; margin-bottom: 1em; }
dd { margin-left: 40px; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
address { font-style: italic; }
center { text-align: center; }

h1 { display: block; font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { display: block; font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { display: block; font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { display: block; font-size: 1em; font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { display: block; font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { display: block; font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }

ul, ol, dir, menu { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, dir, menu { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
ul ul, ol ul, ul menu, ol menu { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }

table { display: table; border-collapse: separate; border-spacing: 2px; box-sizing: border-box; }
caption { display: table-caption; text-align: center; }
colgroup { display: table-column-group; }
col { display: table-column; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
table[border] td, table[border] th { border: 1px solid #808080; }
table[border] { border: 1px outset #808080; }

b, strong { font-weight: bold; }
i, em, cite, dfn, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: larger; }
small { font-size: smaller; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
code, kbd, samp, tt { font-family: monospace; }
pre, listing, plaintext, xmp { font-family: monospace; white-space: pre; }
mark { background-color: #ffff00; color: #000000; }

a:link, a:visited, a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }

hr { margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #808080; height: 0; }
img { display: inline-block; }
br { display: block; }
input, select, button, textarea { display: inline-block; }
)CSS";
}

} // namespace WebDefaultStyle
