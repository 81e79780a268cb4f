// The private profile calls on real files: reading rules, writes that keep
// the rest of the file, where files live, failed writes, and bad input.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "temp_dir.h"
#include "windows.h"

namespace {

std::string getString(const std::string& file, const char* section, const char* key, const char* def = "<default>",
                      int size = 256) {
    std::string buf(static_cast<std::size_t>(size), '\x7f');
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf.c_str())) << "count returned for " << key;
    return buf.c_str();
}

// Restores an environment variable when it goes out of scope.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    void set(const std::string& v) { setenv(name_, v.c_str(), 1); }
    void unset() { unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

const std::string kReadFixture =
    "; comment\n"
    "orphan=before any section\n"
    "[Wink]\n"
    "XPOS = 12 \n"
    "  ypos=\t-8\n"
    "width=12abc\n"
    "height=abc\n"
    "empty=\n"
    "dup=first\n"
    "dup=second\n"
    "plus=+5\n"
    "big=70000\n"
    "spaced=4 2\n"
    "hex=0x10\n"
    "  [ other ]  \n"
    "xpos=99\n"
    "[WINK]\n"
    "late=yes\n"
    "xpos=100\n";

TEST(PrivateProfile, ReadingRules) {
    TempDir dir;
    const std::string file = dir.file("read.ini");
    writeFile(file, kReadFixture);
    struct Case {
        const char* section;
        const char* key;
        const char* text;  // GetPrivateProfileString, default "<default>"
        UINT number;       // GetPrivateProfileInt, default 7
    };
    const Case cases[] = {
        {"WINK", "XPOS", "12", 12},             // names without regard to case, blanks trimmed
        {"wink", " YPOS ", "-8", 65528},        // a negative number as 16 bits
        {"WINK", "width", "12abc", 12},         // leading digits only
        {"WINK", "height", "abc", 0},           // no digits: 0, not the default
        {"WINK", "empty", "", 0},               // present but empty: not the default either
        {"WINK", "dup", "first", 0},            // the first key wins
        {"WINK", "plus", "+5", 5},
        {"WINK", "big", "70000", 4464},         // 70000 mod 65536
        {"WINK", "spaced", "4 2", 4},
        {"WINK", "hex", "0x10", 0},             // decimal only
        {"Other", "XPOS", "99", 99},            // blanks inside the brackets
        {"WINK", "late", "yes", 0},             // a later section of the same name is searched too
        {"WINK", "xpos", "12", 12},             // but the first one wins
        {"WINK", "missing", "<default>", 7},
        {"NOPE", "XPOS", "<default>", 7},
        {"WINK", "orphan", "<default>", 7},     // keys before any section belong to none
        {"WINK", "; comment", "<default>", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getString(file, c.section, c.key), c.text) << c.section << "/" << c.key;
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 7, file.c_str()), c.number) << c.section << "/" << c.key;
    }
}

TEST(PrivateProfile, DefaultsAndBufferLimits) {
    TempDir dir;
    const std::string file = dir.file("read.ini");
    writeFile(file, "[S]\nlong=abcdef\n");
    const std::string missing = dir.file("missing.ini");

    EXPECT_EQ(GetPrivateProfileInt("S", "x", -1, missing.c_str()), 65535u);  // the default as 16 bits
    EXPECT_EQ(GetPrivateProfileInt("S", "x", 0x12345, missing.c_str()), 0x2345u);
    EXPECT_EQ(GetPrivateProfileInt("S", "x", 32768, missing.c_str()), 32768u);
    EXPECT_EQ(getString(missing, "S", "long"), "<default>");

    EXPECT_EQ(getString(file, "S", "long", "d", 4), "abc");
    EXPECT_EQ(getString(file, "S", "long", "d", 1), "");
    EXPECT_EQ(getString(file, "S", "none", "default text", 5), "defa");
    EXPECT_EQ(getString(file, "S", "none", nullptr), "");

    // Listing sections or keys is not offered: an empty list.
    char buf[8] = "junk";
    EXPECT_EQ(GetPrivateProfileString(nullptr, "long", "d", buf, sizeof buf, file.c_str()), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetPrivateProfileString("S", nullptr, "d", buf, sizeof buf, file.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileInt(nullptr, "long", 3, file.c_str()), 3u);
    // A zero-sized buffer is not touched.
    buf[0] = 'q';
    EXPECT_EQ(GetPrivateProfileString("S", "long", "d", buf, 0, file.c_str()), 0);
    EXPECT_EQ(buf[0], 'q');
}

TEST(PrivateProfile, WriteKeepsEveryOtherByte) {
    TempDir dir;
    const std::string file = dir.file("ravireda.ini");
    const std::string before =
        "; Ravireda settings\r\n"
        "[Other]\r\n"
        "unknown = keep me \r\n"
        "\r\n"
        "[WINK]\r\n"
        "XPOS = 10\r\n"
        "; a note\r\n"
        "YPOS=20\r\n"
        "\r\n"
        "[Last]\r\n"
        "z=1\r\n";
    writeFile(file, before);
    chmod(file.c_str(), 0640);

    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "65528", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "colSirome", "00ffffff", file.c_str()));
    EXPECT_EQ(readFile(file),
              "; Ravireda settings\r\n"
              "[Other]\r\n"
              "unknown = keep me \r\n"
              "\r\n"
              "[WINK]\r\n"
              "XPOS = 65528\r\n"
              "; a note\r\n"
              "YPOS=20\r\n"
              "colSirome=00ffffff\r\n"
              "\r\n"
              "[Last]\r\n"
              "z=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 65528u);
    EXPECT_EQ(getString(file, "WINK", "colSirome"), "00ffffff");

    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(listing(dir.path()), "ravireda.ini\n") << "no temporary file is left";

    // Deleting a key, then its section.
    ASSERT_TRUE(WritePrivateProfileString("WINK", "YPOS", nullptr, file.c_str()));
    EXPECT_EQ(getString(file, "WINK", "YPOS"), "<default>");
    EXPECT_EQ(getString(file, "WINK", "XPOS"), "65528");
    ASSERT_TRUE(WritePrivateProfileString("WINK", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), "; Ravireda settings\r\n[Other]\r\nunknown = keep me \r\n\r\n[Last]\r\nz=1\r\n");
}

TEST(PrivateProfile, WriteMakesTheFileAndSection) {
    TempDir dir;
    const std::string file = dir.file("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "12", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "YPOS", "34", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", "k", "v", file.c_str()));
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=12\nYPOS=34\n\n[Other]\nk=v\n");

    // Removing from a file that does not exist does not make one.
    const std::string none = dir.file("none.ini");
    EXPECT_TRUE(WritePrivateProfileString("WINK", "XPOS", nullptr, none.c_str()));
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST(PrivateProfile, BareFileNamesLiveInTheConfigDirectory) {
    TempDir dir;
    EnvVar xdg("XDG_CONFIG_HOME");
    EnvVar home("HOME");

    xdg.set(dir.file("config/deeper"));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "5", "ravi-test.ini"));
    EXPECT_EQ(readFile(dir.file("config/deeper/ravi-test.ini")), "[WINK]\nXPOS=5\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, "ravi-test.ini"), 5u);

    xdg.unset();
    home.set(dir.file("home"));
    std::filesystem::create_directory(dir.file("home"));
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "6", "ravi-test.ini"));
    EXPECT_EQ(readFile(dir.file("home/.config/ravi-test.ini")), "[WINK]\nXPOS=6\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, "ravi-test.ini"), 6u);
}

TEST(PrivateProfile, FailedWritesChangeNothing) {
    TempDir dir;
    const std::string file = dir.file("p.ini");
    const std::string before = "[WINK]\nXPOS=1\n";
    writeFile(file, before);
    writeFile(dir.file("plain"), "not a directory");
    std::filesystem::create_directory(dir.file("adir"));

    // Paths that cannot be written: under a regular file, and a directory.
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", dir.file("plain/p.ini").c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", dir.file("adir").c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", nullptr));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", ""));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "XPOS", "2", file.c_str()));
    EXPECT_EQ(readFile(dir.file("plain")), "not a directory");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("adir")));

    // A config directory that cannot be made.
    EnvVar xdg("XDG_CONFIG_HOME");
    xdg.set(dir.file("plain/config"));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", "ravi-test.ini"));

    // Input that would add lines or sections is refused.
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "3\n[EVIL]\nTOPMOST=1", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "TOPMOST=1\nXPOS", "3", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "[EVIL]", "3", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK]\n[EVIL", "XPOS", "3", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("WINK", "X=Y", "3", file.c_str()));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(listing(dir.path()), "adir\np.ini\nplain\n");
}

// Read-only files and folders are refused by their permission bits, also
// for root (whom the kernel would let write): the bits are what the user
// set to keep the file as it is.
TEST(PrivateProfile, AFileOrFolderMadeReadOnlyIsLeftAsItIs) {
    struct Case {
        const char* what;
        mode_t fileMode;  // 0: no file
        mode_t dirMode;
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0700},
        {"a file only others may write", 0466, 0700},
        {"a file in a read-only folder", 0644, 0555},
        {"a new file in a read-only folder", 0, 0555},
        {"a file in a folder that cannot be entered", 0644, 0600},
    };
    const std::string before = "[WINK]\nXPOS=1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        const std::string dir = top.file("d");
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        const std::string file = dir + "/p.ini";
        if (c.fileMode) {
            writeFile(file, before);
            ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        }
        ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
        EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", file.c_str()));
        ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
        if (c.fileMode) {
            EXPECT_EQ(readFile(file), before);
            struct stat st;
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.fileMode);
        }
        EXPECT_EQ(listing(dir), c.fileMode ? "p.ini\n" : "");
    }
}

// A symbolic link at the settings path, dangling or not, relative or not,
// is followed: the file it names is written, and the link stays a link.
TEST(PrivateProfile, ASymbolicLinkIsFollowedDanglingOrNot) {
    struct Case {
        const char* what;
        std::string linkTarget;  // as written in the link
        std::string real;        // the file it names, under the test's directory
        bool exists;
    };
    const Case cases[] = {
        {"to a file", "real.ini", "real.ini", true},
        {"dangling", "made.ini", "made.ini", false},
        {"into a folder", "sub/deep.ini", "sub/deep.ini", false},
        {"through another link", "hop", "real.ini", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::create_directory(dir.file("sub"));
        writeFile(dir.file("real.ini"), "[WINK]\nXPOS=1\n");
        ASSERT_EQ(symlink("real.ini", dir.file("hop").c_str()), 0);
        const std::string link = dir.file("link.ini");
        ASSERT_EQ(symlink(c.linkTarget.c_str(), link.c_str()), 0);

        ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "2", link.c_str()));
        EXPECT_EQ(readFile(dir.file(c.real)), "[WINK]\nXPOS=2\n");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, link.c_str()), 2u);
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), c.linkTarget);
    }
    // A loop of links names no file.
    TempDir dir;
    ASSERT_EQ(symlink("b", dir.file("a").c_str()), 0);
    ASSERT_EQ(symlink("a", dir.file("b").c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileString("WINK", "XPOS", "2", dir.file("a").c_str()));
}

TEST(PrivateProfile, AWriteThatRunsOutOfSpaceChangesNothing) {
    // A file size limit makes the write of the temporary file fail part way,
    // as a full disk would. Done in a child so the limit stays there.
    TempDir dir;
    const std::string file = dir.file("p.ini");
    const std::string before = "[WINK]\nXPOS=1\n";
    writeFile(file, before);
    const std::string longValue(100000, 'x');

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        BOOL ok = WritePrivateProfileString("WINK", "XPOS", longValue.c_str(), file.c_str());
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure";
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(listing(dir.path()), "p.ini\n");
}

TEST(PrivateProfile, BadInputReadsWithoutTrouble) {
    TempDir dir;
    const std::string file = dir.file("bad.ini");

    // NUL bytes: they end a value but not a line.
    writeFile(file, std::string("[WINK]\nA=1\0zz\nB=2\n", 18));
    EXPECT_EQ(getString(file, "WINK", "A"), "1");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "B", 0, file.c_str()), 2u);

    // A byte-order mark, CRLF and no final line break.
    writeFile(file, "\xEF\xBB\xBF[WINK]\r\nA=5\r\nB=6");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 0, file.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileInt("WINK", "B", 0, file.c_str()), 6u);
    // A write keeps the mark.
    ASSERT_TRUE(WritePrivateProfileString("WINK", "A", "7", file.c_str()));
    EXPECT_EQ(readFile(file), "\xEF\xBB\xBF[WINK]\r\nA=7\r\nB=6");

    // A 1 MB line, of letters and then of digits.
    writeFile(file, "[WINK]\nJUNK=" + std::string(1 << 20, 'x') + "\nDIGITS=" + std::string(1 << 20, '9') +
                        "\nA=3\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 0, file.c_str()), 3u);
    EXPECT_EQ(getString(file, "WINK", "JUNK", "d", 16), std::string(15, 'x'));
    EXPECT_LT(GetPrivateProfileInt("WINK", "DIGITS", 0, file.c_str()), 65536u);

    // Megabytes of random bytes, and of brackets and equals signs, before a
    // good section.
    std::mt19937 rng(12345);
    std::string junk(4 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    writeFile(file, junk + "\n[WINK]\nA=9\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 0, file.c_str()), 9u);
    std::string brackets;
    for (int i = 0; i < 200000; ++i) brackets += "[[=]=[\n==\n[\n";
    writeFile(file, brackets + "[WINK]\nA=8\n");
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 0, file.c_str()), 8u);
    EXPECT_EQ(GetPrivateProfileInt("WINK", "missing", 4, file.c_str()), 4u);

    // Not a regular file: a directory, and a FIFO nobody writes to (which
    // must not block the read).
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 4, dir.path().c_str()), 4u);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(GetPrivateProfileInt("WINK", "A", 4, fifo.c_str()), 4u);
    EXPECT_FALSE(WritePrivateProfileString("WINK", "A", "1", fifo.c_str()));
}

// Forks a child that rewrites the file for ever, alternating a short and a
// long version, kills it at a random moment, and checks that the file is
// one of the two versions, complete. Repeated many times.
TEST(PrivateProfile, AKilledWriterLeavesTheOldOrTheNewFile) {
    TempDir dir;
    const std::string file = dir.file("atomic.ini");
    const std::string shortValue = "short";
    const std::string longValue(20000, 'L');
    const std::string shortFile = "[WINK]\nkey=" + shortValue + "\ntail=end\n";
    const std::string longFile = "[WINK]\nkey=" + longValue + "\ntail=end\n";
    writeFile(file, shortFile);

    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds
    int sawShort = 0, sawLong = 0;
    for (int round = 0; round < 150; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                WritePrivateProfileString("WINK", "key", (i % 2 ? shortValue : longValue).c_str(), file.c_str());
            }
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string now = readFile(file);
        ASSERT_TRUE(now == shortFile || now == longFile)
            << "round " << round << ": a torn file of " << now.size() << " bytes";
        (now == shortFile ? sawShort : sawLong)++;
        // However many writers died mid-write, one temporary file at most.
        const std::string names = listing(dir.path());
        ASSERT_TRUE(names == "atomic.ini\n" || names == ".atomic.ini.tmp\natomic.ini\n")
            << "round " << round << ":\n" << names;
    }
    RecordProperty("short", sawShort);
    RecordProperty("long", sawLong);
    // The next write takes the one left behind over, and leaves none.
    ASSERT_TRUE(WritePrivateProfileString("WINK", "key", "last", file.c_str()));
    EXPECT_EQ(listing(dir.path()), "atomic.ini\n");
}

// Two processes writing the same file at once (two keys, each switching
// between a short and a long value) take turns on the one temporary file:
// the file is always whole, and no write ever lands in the wrong place.
TEST(PrivateProfile, TwoWritersAtOnceNeverTearTheFile) {
    TempDir dir;
    const std::string file = dir.file("two.ini");
    writeFile(file, "[WINK]\na=s\nb=s\n");
    const std::string longValue(20000, 'L');
    auto valid = [&](const std::string& v) { return v == "s" || v == longValue; };
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> pause(0, 5000);
    for (int round = 0; round < 40; ++round) {
        pid_t kids[2];
        for (int k = 0; k < 2; ++k) {
            kids[k] = fork();
            ASSERT_GE(kids[k], 0);
            if (kids[k] == 0) {
                const char* key = k == 0 ? "a" : "b";
                for (unsigned i = 0;; ++i)
                    WritePrivateProfileString("WINK", key, i % 2 ? "s" : longValue.c_str(), file.c_str());
            }
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        for (pid_t kid : kids) kill(kid, SIGKILL);
        for (pid_t kid : kids) {
            int status;
            ASSERT_EQ(waitpid(kid, &status, 0), kid);
        }
        const std::string now = readFile(file);
        const std::string a = getString(file, "WINK", "a", "?", 30000);
        const std::string b = getString(file, "WINK", "b", "?", 30000);
        ASSERT_TRUE(valid(a) && valid(b)) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_EQ(now, "[WINK]\na=" + a + "\nb=" + b + "\n") << "round " << round;
        const std::string names = listing(dir.path());
        ASSERT_TRUE(names == "two.ini\n" || names == ".two.ini.tmp\ntwo.ini\n") << names;
    }
}

}  // namespace
