/*
 * Splits text with colour tags into spans of one colour each. Tokenise cuts the markup into text
 * and tag tokens and pairs the tags, then Parse walks the tokens with a stack of colours, on which
 * the innermost open tag decides. Tags without a partner stay in the output as plain text, so no
 * input is rejected.
 */
#include <engine/ui/RichText.h>

#include <cctype>

namespace engine {

namespace {

struct Token {
    enum class Kind { Text, Open, Close } kind;
    std::string text;
    Color color;
    // For tags: the index of the partner tag, or -1 while unmatched.
    int partner = -1;
};

bool IsHex(std::string_view digits) {
    for (char c : digits) {
        // The cast matters because isxdigit is undefined for negative char values.
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// An opening tag at `markup[at]` ('<'): its length and colour.
std::optional<std::pair<std::size_t, Color>> OpeningTag(std::string_view markup, std::size_t at) {
    std::size_t close = markup.find('>', at);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view inner = markup.substr(at + 1, close - at - 1);
    // The prefix is optional, so <#FF0000> and <color=#FF0000> mean the same.
    if (inner.starts_with("color=")) {
        inner.remove_prefix(6);
    }
    if (!inner.starts_with('#')) {
        return std::nullopt;
    }
    std::string_view digits = inner.substr(1);
    if ((digits.size() != 6 && digits.size() != 8) || !IsHex(digits)) {
        return std::nullopt;
    }
    std::optional<Color> color = Color::FromHex(digits);
    if (!color) {
        return std::nullopt;
    }
    // The length covers both brackets: 9 for <#FF0000>.
    return std::pair{close - at + 1, *color};
}

std::vector<Token> Tokenise(std::string_view markup) {
    std::vector<Token> tokens;
    auto appendText = [&tokens](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == Token::Kind::Text) {
            tokens.back().text += text;
        } else {
            tokens.push_back({Token::Kind::Text, std::string(text), Color::White()});
        }
    };
    constexpr std::string_view kClose = "</color>";
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            if (markup.substr(i).starts_with(kClose)) {
                tokens.push_back({Token::Kind::Close, std::string(kClose), Color::White()});
                i += kClose.size();
                continue;
            }
            if (auto open = OpeningTag(markup, i)) {
                tokens.push_back({Token::Kind::Open, std::string(markup.substr(i, open->first)), open->second});
                i += open->first;
                continue;
            }
        }
        // Searching from i + 1 takes in a '<' that starts no tag, so the loop always moves on. "a
        // < b" is read in two pieces, which appendText joins into one token.
        std::size_t next = markup.find('<', i + 1);
        std::size_t end = next == std::string_view::npos ? markup.size() : next;
        appendText(markup.substr(i, end - i));
        i = end;
    }
    // Pair the tags like brackets; whatever stays unpaired is text.
    std::vector<int> open;
    // A closing tag takes the nearest open one. In "<#FF0000>a<#00FF00>b</color>" the green tag is
    // paired, and the red one stays as text before the a.
    for (int t = 0; t < static_cast<int>(tokens.size()); ++t) {
        if (tokens[t].kind == Token::Kind::Open) {
            open.push_back(t);
        } else if (tokens[t].kind == Token::Kind::Close && !open.empty()) {
            tokens[t].partner = open.back();
            tokens[open.back()].partner = t;
            open.pop_back();
        }
    }
    return tokens;
}

} // namespace

std::vector<RichText::Span> RichText::Parse(std::string_view markup) {
    std::vector<Token> tokens = Tokenise(markup);
    std::vector<Span> spans;
    std::vector<Color> stack;
    auto emit = [&](const std::string& text) {
        if (text.empty()) {
            return;
        }
        std::optional<Color> color = stack.empty() ? std::nullopt : std::optional<Color>(stack.back());
        // Neighbouring pieces of equal colour are joined, so a leftover tag doesn't split a span.
        if (!spans.empty() && spans.back().color == color) {
            spans.back().text += text;
        } else {
            spans.push_back({text, color});
        }
    };
    for (const Token& token : tokens) {
        if (token.kind == Token::Kind::Text || token.partner < 0) {
            emit(token.text);
        } else if (token.kind == Token::Kind::Open) {
            stack.push_back(token.color);
        } else {
            // The stack can't be empty here: a paired closing tag always follows its opening one.
            stack.pop_back();
        }
    }
    return spans;
}

// Goes through Parse so that the result matches the displayed text, unpaired tags included.
std::string RichText::StripTags(std::string_view markup) {
    std::string plain;
    for (const Span& span : Parse(markup)) {
        plain += span.text;
    }
    return plain;
}

} // namespace engine
