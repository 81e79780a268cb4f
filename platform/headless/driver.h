// Runs a scenario's steps against the headless desktop: input steps queue
// events, observation steps print what the desktop shows, answer steps
// answer modal UI.
#pragma once

#include <cstddef>
#include <string>

#include "headless/headless_desktop.h"
#include "headless/scenario.h"

namespace plat::headless {

class ScenarioDriver : public Script {
public:
    // `outDir` holds screenshots and the config directory (outDir/config).
    ScenarioDriver(const Scenario& scenario, HeadlessDesktop& desktop, std::string outDir);

    void runUntilInput() override;
    const Step& awaitAnswer(AnswerKind kind, const char* what) override;

    // After the program has exited: the steps left that still make sense
    // (observations and waits) run; input steps do nothing; `end` stops.
    void runAfterExit();

private:
    void observe(const Step& step);
    // Returns true when the step queued input or moved the clock.
    bool act(const Step& step);

    // "unanswered dialog "CAPTION"" for the dialog on top.
    std::string unansweredDialog() const;
    void printPixel(Point p);
    void printDump();
    void printStats();
    void writeScreenshot(const Step& step);

    const Scenario& scenario_;
    HeadlessDesktop& desktop_;
    std::string outDir_;
    std::size_t next_ = 0;
    long long paintsSeen_ = 0;
    long long invalidationsSeen_ = 0;
    long long pixelsSeen_ = 0;
};

}  // namespace plat::headless
