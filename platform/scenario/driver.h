// Runs a scenario's steps against the headless desktop: input steps queue
// events, observation steps print what the desktop shows, answer steps
// answer modal UI. It is the desktop's driver, and reports each modal box
// the desktop shows and the answer given.
#pragma once

#include <cstddef>
#include <string>

#include "headless/headless_desktop.h"
#include "scenario/scenario.h"

namespace plat::scenario {

class ScenarioDriver : public headless::DesktopDriver {
public:
    using HeadlessDesktop = headless::HeadlessDesktop;

    // `outDir` holds screenshots and the config directory (outDir/config).
    ScenarioDriver(const Scenario& scenario, HeadlessDesktop& desktop, std::string outDir);

    // Throws ScenarioEnd when the steps run out.
    void runUntilInput() override;

    // Each answer runs the steps that may run meanwhile (observations) and
    // takes the answer step of its kind; it throws ScenarioError when the
    // next step is anything else or there is none (answers.cpp).
    int messageBox(int owner, const std::string& text, const std::string& caption, UINT flags) override;
    void beep(UINT type) override;
    int popupMenu(int owner, const MenuTemplate& menu, Point at) override;
    bool chooseColor(int owner, headless::ColorDialogModel& dialog) override;
    void dialogOpened(int number, int owner, const DialogView& view) override;
    void dialogCommand(int number, unsigned id) override;
    void dialogClosed(int number) override;

    // After the program has exited: the steps left that still make sense
    // (observations and waits) run; input steps do nothing; `end` stops.
    void runAfterExit();

private:
    // Modal UI (`what`, e.g. "message box") is showing: runs the steps that
    // may run meanwhile and returns the answer step of this kind.
    const Step& awaitAnswer(AnswerKind kind, const char* what);
    // An `answer dialog` step, for the dialog on top.
    void answerDialog(const Step& step);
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

}  // namespace plat::scenario
