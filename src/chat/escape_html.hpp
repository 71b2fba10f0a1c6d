#pragma once

#include <string>
#include <string_view>

namespace chat {

// Chat text made safe for HTML: & < > " ' become &amp; &lt; &gt; &quot;
// &#39;, each exactly once; nothing else changes.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

}  // namespace chat
