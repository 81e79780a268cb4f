// The scenario parser's answer steps: the forms each kind of modal UI takes,
// and the answers that do not parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "scenario/scenario_errors.h"
#include "windows.h"

using namespace plat;
using namespace plat::scenario;

namespace {

// Parses scenario texts made only of answer steps and checks what is stored for each, then that
// malformed answers are refused with a line and a telling message. The steps come back in the
// order of their lines, and a step's form says which field holds its data: text for a menu path,
// keys for key presses, answer for a number. Nothing is run, so no dialog or menu has to be
// showing.
TEST(ScenarioParse, AnswerForms) {
    Scenario s = parseScenario(
        "answer menu \"C p\"\n"
        "answer menu c  P\n"
        "answer menu none\n"
        "answer menu 7\n"
        "answer color basic 3\n"
        "answer color custom 15\n"
        "answer color key left DOWN Enter\n"
        "answer color key Esc\n"
        "answer dialog button IDCANCEL\n"
        "answer dialog button 12\n"
        "answer dialog close\n");
    const std::vector<Step>& st = s.steps;
    ASSERT_EQ(st.size(), 11u);
    EXPECT_EQ(st[0].form, AnswerForm::Path);
    // A menu path is stored without blanks and in upper case, so the quoted "C p" and the bare c
    // P on the next line come out alike.
    EXPECT_EQ(st[0].text, "CP");
    EXPECT_EQ(st[1].text, "CP");
    EXPECT_EQ(st[2].form, AnswerForm::None);
    // A number is taken as the value to answer with, not as a mnemonic, even when it is a single
    // digit.
    EXPECT_EQ(st[3].form, AnswerForm::Value);
    EXPECT_EQ(st[3].answer, 7);
    EXPECT_EQ(st[4].form, AnswerForm::Basic);
    EXPECT_EQ(st[4].answer, 3);
    EXPECT_EQ(st[5].form, AnswerForm::Custom);
    EXPECT_EQ(st[5].answer, 15);
    EXPECT_EQ(st[6].form, AnswerForm::Keys);
    // Key names match in any case and become virtual key codes in the order written.
    EXPECT_EQ(st[6].keys, (std::vector<int>{VK_LEFT, VK_DOWN, VK_RETURN}));
    EXPECT_EQ(st[7].keys, (std::vector<int>{VK_ESCAPE}));
    EXPECT_EQ(st[8].answerKind, AnswerKind::Dialog);
    EXPECT_EQ(st[8].answer, IDCANCEL);
    EXPECT_EQ(st[9].answer, 12);
    EXPECT_EQ(st[10].form, AnswerForm::Close);
}

TEST(ScenarioParse, BadAnswers) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"answer menu\n", "usage: answer"},
        {"answer menu \"\"\n", "usage: answer menu"},
        {"answer menu CP\n", "menu mnemonic 'CP' is not one character"},
        {"answer menu 70000\n", "out of range"},
        {"answer color basic 48\n", "out of range"},
        {"answer color custom 16\n", "out of range"},
        {"answer color basic\n", "usage: answer color"},
        {"answer color key Right\n", "must end with Enter or Esc"},
        {"answer color key\n", "must end with Enter or Esc"},
        {"answer color key Enter Left\n", "nothing may follow Enter or Esc"},
        {"answer color key Home Enter\n", "unknown colour dialog key 'Home'"},
        {"answer color cancel now\n", "usage: answer color"},
        {"answer dialog button\n", "usage: answer dialog"},
        {"answer dialog button maybe\n", "is not an id"},
        {"answer dialog open\n", "usage: answer dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseScenario(c.text);
            // Reached only when the parser returns normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no syntax error";
        } catch (const ScenarioSyntaxError& e) {
            EXPECT_EQ(e.line(), 1);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
