#pragma once
// The text a parsed node holds, its descendants' included, as a browser's
// textContent gives it.

#include <gumbo.h>

#include <string>
#include <vector>

// Without recursion: a hostile page may nest elements thousands deep.
inline void AppendTextOf(const GumboNode& root, std::string& text)
{
    std::vector<const GumboNode*> pending{&root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            text += node->v.text.text;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
}
