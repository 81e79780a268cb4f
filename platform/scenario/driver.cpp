/*
 * Plays a scenario's steps against the headless desktop, using next_ as the one position that all
 * the step loops share. runUntilInput carries out steps until one gives the program something to
 * do, then returns. While modal UI is showing, awaitAnswer takes over from the same position and
 * accepts nothing but observations and the matching answer. Once the program has exited,
 * runAfterExit goes through what is left. A scenario that does not fit what happens ends in a
 * ScenarioError, a completed one in ScenarioEnd.
 */
#include "scenario/driver.h"

#include <cstdint>
#include <utility>

#include "scenario/report.h"
#include "scenario/scenario_errors.h"

namespace plat::scenario {

namespace {

// The names used in error messages. The return after the switch covers a value outside the
// enumerators.
const char* answerWhat(AnswerKind kind) {
    switch (kind) {
        case AnswerKind::MessageBox: return "message box";
        case AnswerKind::Menu: return "menu";
        case AnswerKind::Color: return "colour dialog";
        case AnswerKind::Dialog: return "dialog";
    }
    return "?";
}

}  // namespace

ScenarioDriver::ScenarioDriver(const Scenario& scenario, HeadlessDesktop& desktop, std::string outDir)
    : scenario_(scenario), desktop_(desktop), outDir_(std::move(outDir)) {}

// Returns only when a step has handed over something to process; running out of steps leaves by an
// exception.
void ScenarioDriver::runUntilInput() {
    while (next_ < scenario_.steps.size()) {
        // The position moves on before the step runs, so an awaitAnswer reached from inside the
        // step begins with the one after it.
        const Step& step = scenario_.steps[next_++];
        if (step.kind == StepKind::End) {
            // Ending with a dialog still open counts as a failure, so a forgotten answer cannot
            // pass unnoticed.
            if (!desktop_.dialogs().empty()) throw ScenarioError(step.line, unansweredDialog() + " (the next step is 'end')");
            throw ScenarioEnd{};
        }
        if (isObservation(step.kind)) {
            observe(step);
            continue;
        }
        // Only dialog answers are valid at this point. The other kinds are consumed by awaitAnswer
        // while their UI is up, so meeting one here means that nothing of the kind is showing.
        if (step.kind == StepKind::Answer && step.answerKind == AnswerKind::Dialog) {
            answerDialog(step);
            return;
        }
        if (step.kind == StepKind::Answer)
            throw ScenarioError(step.line, std::string("answer: no ") + answerWhat(step.answerKind) + " is showing");
        // A step that left nothing queued gives the program no work, so the loop goes straight on
        // to the next.
        if (act(step)) return;
    }
    if (!desktop_.dialogs().empty()) throw ScenarioError(0, unansweredDialog() + " (the scenario ended)");
    throw ScenarioEnd{};
}

// Names the last dialog in the list. The list must not be empty, which both callers check first.
std::string ScenarioDriver::unansweredDialog() const {
    return "unanswered dialog " + quotedText(desktop_.dialogs().back().view.caption);
}

// Looks at a step before taking it: next_ advances only past observations and the matching answer.
// The reference returned is to the scenario's own step, not a copy.
const Step& ScenarioDriver::awaitAnswer(AnswerKind kind, const char* what) {
    while (next_ < scenario_.steps.size()) {
        const Step& step = scenario_.steps[next_];
        if (isObservation(step.kind)) {
            ++next_;
            observe(step);
            continue;
        }
        if (step.kind == StepKind::Answer && step.answerKind == kind) {
            ++next_;
            return step;
        }
        throw ScenarioError(step.line, std::string("unanswered ") + what + " (the next step is '" +
                                           stepName(step.kind) + "')");
    }
    throw ScenarioError(0, std::string("unanswered ") + what + " (the scenario ended)");
}

// Observations still run and waits still move the clock, but input steps are passed over because
// no program is left to receive them. An answer is an error, and `end` stops without throwing.
void ScenarioDriver::runAfterExit() {
    while (next_ < scenario_.steps.size()) {
        const Step& step = scenario_.steps[next_++];
        if (step.kind == StepKind::End) return;
        if (isObservation(step.kind))
            observe(step);
        else if (step.kind == StepKind::Wait)
            desktop_.advanceClock(static_cast<std::uint32_t>(step.count));
        else if (step.kind == StepKind::Answer)
            throw ScenarioError(step.line, std::string("answer: no ") + answerWhat(step.answerKind) +
                                               " is showing (the program has exited)");
    }
}

// Returns whether runUntilInput should hand control back to the program.
bool ScenarioDriver::act(const Step& step) {
    HeadlessDesktop& d = desktop_;
    // Null when the step names no position.
    const Point* at = step.hasPoint ? &step.point : nullptr;
    switch (step.kind) {
        case StepKind::Move: d.queueMotion(step.point); break;
        case StepKind::Press: d.queueButton(step.button, true, at); break;
        case StepKind::Release: d.queueButton(step.button, false, at); break;
        case StepKind::Click:
            d.queueButton(step.button, true, at);
            d.queueButton(step.button, false, at);
            break;
        case StepKind::DblClick:
            // The second press comes 100 ms after the first.
            d.queueButton(step.button, true, at);
            d.queueButton(step.button, false, at);
            // The release has already used kInputSpacing of the 100 ms, so the second press waits
            // for the remainder.
            d.queueButton(step.button, true, at, 100 - HeadlessDesktop::kInputSpacing);
            d.queueButton(step.button, false, at);
            break;
        case StepKind::Drag: {
            d.queueButton(step.button, true, at);
            for (int i = 1; i <= step.count; ++i) {
                // Multiplying before dividing keeps the integer steps even and puts the last one
                // exactly on the target: from 0 to 10 in 3 steps gives 3, 6, 10. With a count of 0
                // the loop, and so the division, is skipped.
                Point p{step.point.x + (step.to.x - step.point.x) * i / step.count,
                        step.point.y + (step.to.y - step.point.y) * i / step.count};
                d.queueMotion(p);
            }
            d.queueButton(step.button, false, &step.to);
            break;
        }
        case StepKind::Key: d.queueKey(step.key); break;
        case StepKind::Sys:
            if (!d.queueSysCommand(step.sys)) throw ScenarioError(step.line, "sys: the program has no window");
            break;
        case StepKind::Resize:
            if (!d.queueResize(step.size)) throw ScenarioError(step.line, "resize: the program has no window");
            break;
        case StepKind::Relayout: d.queueMonitors(step.monitors); break;
        // A wait hands control back even with nothing queued, since the clock itself has moved.
        case StepKind::Wait:
            d.advanceClock(static_cast<std::uint32_t>(step.count));
            return true;
        default: return false;
    }
    // Asks the desktop instead of assuming that the calls above queued something.
    return d.hasQueuedInput();
}

}  // namespace plat::scenario
