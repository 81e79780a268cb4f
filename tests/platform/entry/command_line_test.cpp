// What the X11 program answers on its command line before any desktop
// starts: the usage, the version, or a refusal.
#include "entry/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

// A stream whose text can be read back.
class Capture {
public:
    Capture() : file_(std::tmpfile()) {}
    ~Capture() { std::fclose(file_); }
    // Copying is off because two captures would close the same stream.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::FILE* file() { return file_; }
    std::string text() {
        // Call this once the writing is done: it pushes out what is still buffered, then reads
        // from the start, which leaves the position at the end.
        std::fflush(file_);
        std::rewind(file_);
        std::string s;
        // The character is held in an int so that EOF stays distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(file_)) != EOF;) s += static_cast<char>(c);
        return s;
    }

private:
    std::FILE* file_;
};

struct Answer {
    // No value means that nothing was answered and the program should go on to run; otherwise this
    // is the exit code.
    std::optional<int> status;
    std::string out;
    std::string err;
};

Answer answer(std::vector<std::string> args) {
    args.insert(args.begin(), "ravireda");
    std::vector<char*> argv;
    // The pointers are taken only after the program name is inserted, since the insertion moves
    // the strings. The closing null is not counted: for --help, argc is 2 and argv holds three
    // pointers.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Capture out, err;
    Answer a;
    a.status = plat::AnswerCommandLine(static_cast<int>(args.size()), argv.data(), out.file(), err.file());
    a.out = out.text();
    a.err = err.text();
    return a;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The usage names the settings file where the program would write it now.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied before setenv can invalidate the pointer. An empty `old_` means
        // the variable was not set, and TearDown then removes it instead of leaving it empty.
        if (const char* v = std::getenv("XDG_CONFIG_HOME")) old_ = v;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (old_) setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    std::string settingsLine() const { return "Settings file: " + dir_.file("ravireda.ini") + "\n"; }

    TempDir dir_;
    std::optional<std::string> old_;
};

TEST_F(CommandLine, NoArgumentsRunTheProgram) {
    Answer a = answer({});
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, "");
}

TEST_F(CommandLine, HelpAndVersionPrintAndEnd) {
    const std::string version = std::string("ravireda ") + RAVI_TEST_VERSION + "\n";
    struct Case {
        std::vector<std::string> args;
        bool usage;  // else the version
    };
    const Case cases[] = {
        {{"--help"}, true},          {{"-h"}, true},
        {{"--version"}, false},      {{"-V"}, false},
        // Both asked: the first one answers.
        {{"--help", "-V"}, true},    {{"--version", "--help"}, false},
    };
    for (const Case& c : cases) {
        Answer a = answer(c.args);
        EXPECT_EQ(a.status, 0) << c.args[0];
        EXPECT_EQ(a.err, "") << c.args[0];
        if (c.usage) {
            EXPECT_TRUE(has(a.out, "Usage: ravireda [--help | --version]\n")) << a.out;
            EXPECT_TRUE(has(a.out, settingsLine())) << a.out;
        } else {
            EXPECT_EQ(a.out, version);
        }
    }
}

TEST_F(CommandLine, AnythingElseIsRefusedWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // The last two cases show that a valid question does not settle the answer by itself: the
    // later arguments are checked too, and one bad argument turns the whole line into a refusal.
    const Case cases[] = {
        {{"--verbose"}, "ravireda: unknown option '--verbose'\n"},
        {{"-"}, "ravireda: unknown option '-'\n"},
        {{"eyes.ini"}, "ravireda: unexpected argument 'eyes.ini'\n"},
        {{""}, "ravireda: unexpected argument ''\n"},
        // Beside a question that alone would be answered.
        {{"--help", "--bogus"}, "ravireda: unknown option '--bogus'\n"},
        {{"-V", "x"}, "ravireda: unexpected argument 'x'\n"},
    };
    for (const Case& c : cases) {
        Answer a = answer(c.args);
        EXPECT_EQ(a.status, 2) << c.complaint;
        EXPECT_EQ(a.out, "") << c.complaint;
        // Only the beginning is compared, as the usage follows the complaint on the same stream;
        // standard output stays empty, so a script reading it never takes the usage for an answer.
        EXPECT_EQ(a.err.substr(0, c.complaint.size()), c.complaint);
        EXPECT_TRUE(has(a.err, "Usage: ravireda")) << a.err;
        EXPECT_TRUE(has(a.err, settingsLine())) << a.err;
    }
}

// An answer that cannot be written (a full disk, a closed pipe) is no success.
TEST_F(CommandLine, AnAnswerThatCannotBeWrittenFails) {
    // Every write to /dev/full fails for lack of space. The short version line fits in the
    // stream's buffer, so the failure may appear only when that is flushed, and status 1 requires
    // it to be noticed before the call returns.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::string name = "ravireda", flag = "--version";
    char* argv[] = {name.data(), flag.data(), nullptr};
    Capture err;
    // Called directly because answer() supplies its own output stream, which can be written.
    EXPECT_EQ(plat::AnswerCommandLine(2, argv, full, err.file()), 1);
    std::fclose(full);
}

}  // namespace
