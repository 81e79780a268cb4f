// Costs of a settings flush, for a file of the program's keys alone and for
// one that other programs filled with sections of their own: the place of
// a drag written and the file replaced, as the write-behind does it four
// times a second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "kernel/profile_cache.h"
#include "windows.h"

namespace {

std::uint32_t g_now = 0;
std::uint32_t benchClock() { return g_now; }

// A settings file of `otherBytes` bytes of another program's section
// besides [WINK], in a folder of its own.
class BigFile {
public:
    explicit BigFile(std::size_t otherBytes) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ravi-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        path_ = dir_ + "/ravireda.ini";
        std::ofstream out(path_, std::ios::binary);
        out << "[WINK]\nXPOS=10\nYPOS=10\nWIDTH=240\nHEIGHT=180\n[OTHER]\n";
        const std::string line = "key=" + std::string(95, 'x') + "\n";
        for (std::size_t n = 0; n < otherBytes; n += line.size()) out << line;
    }
    ~BigFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BigFile(const BigFile&) = delete;
    BigFile& operator=(const BigFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

void BM_FlushOfADragsPlace(benchmark::State& state) {
    BigFile file(static_cast<std::size_t>(state.range(0)));
    plat::kernel::deferProfileWrites(benchClock);
    int place = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++place % 1000);
        WritePrivateProfileString("WINK", "XPOS", value.c_str(), file.path().c_str());
        WritePrivateProfileString("WINK", "YPOS", value.c_str(), file.path().c_str());
        g_now += plat::kernel::kProfileFlushDelayMs;
        // Handed to the writer thread; the figure is the flush's own time.
        plat::kernel::flushDueProfiles();
        plat::kernel::waitForProfileWrites();
    }
    plat::kernel::deferProfileWrites(nullptr);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Time: the flush on the writer thread, by the clock; CPU: the program's
// thread alone (handing the writes over).
BENCHMARK(BM_FlushOfADragsPlace)->Arg(0)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
