/*
 * Holds the tables over step kinds, the word splitter and the entry point that runs a Parser over
 * the text. The splitter works on one line at a time and keeps no state, so a quoted string cannot
 * continue on the next line.
 */
#include "scenario/scenario.h"

#include <stdexcept>

#include "scenario/parser.h"

namespace plat::scenario {

// Says which steps may run while modal UI shows or after the program has exited. A kind not listed
// counts as no observation.
bool isObservation(StepKind kind) {
    switch (kind) {
        case StepKind::Screenshot:
        case StepKind::Pixel:
        case StepKind::Dump:
        case StepKind::Stats:
        case StepKind::Print: return true;
        default: return false;
    }
}

const char* stepName(StepKind kind) {
    switch (kind) {
        case StepKind::Move: return "move";
        case StepKind::Press: return "press";
        case StepKind::Release: return "release";
        case StepKind::Click: return "click";
        case StepKind::DblClick: return "dblclick";
        case StepKind::Drag: return "drag";
        case StepKind::Key: return "key";
        case StepKind::Sys: return "sys";
        case StepKind::Resize: return "resize";
        case StepKind::Relayout: return "relayout";
        case StepKind::Wait: return "wait";
        case StepKind::Answer: return "answer";
        case StepKind::Screenshot: return "screenshot";
        case StepKind::Pixel: return "pixel";
        case StepKind::Dump: return "dump";
        case StepKind::Stats: return "stats";
        case StepKind::Print: return "print";
        case StepKind::End: return "end";
    }
    return "?";
}

// Quotes may open in the middle of a word and are dropped: a"b c"d becomes the single word "ab
// cd", and "" gives an empty word. There is no escape for a quote inside quotes. A '#' also ends a
// word it touches, so foo#bar gives "foo".
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n || line[i] == '#') break;
        std::string word;
        while (i < n && !blank(line[i])) {
            if (line[i] == '"') {
                std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos) throw std::invalid_argument("unterminated quote");
                word.append(line, i + 1, close - i - 1);
                i = close + 1;
            } else if (line[i] == '#') {
                break;
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
        if (i < n && line[i] == '#') break;
    }
    return words;
}

Scenario parseScenario(const std::string& text) { return Parser(text).parse(); }

}  // namespace plat::scenario
