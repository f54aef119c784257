/*
 * Builds the profile notices' labels and runs a profile button's visit in Enter: after preparing
 * the overlay it shows the companion warning, or the off notice with the default frequency and an
 * off request, or the on notice with the profile's frequency and a request, or a below-default
 * warning. OnFadeDone then returns to idle.
 */
#include "remote/RcProfile.h"

#include "oc/OcEngine.h"
#include "oc/QpsEngine.h"
#include "remote/NoticeSequence.h"
#include "remote/OsdMask.h"
#include "remote/RcWait.h"
#include "remote/StateWarnings.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

std::string FormatNoticeText(const std::string& text, int frequencyMHz, unsigned codePage) {
  char suffix[32];
  const int suffixLength = std::snprintf(suffix, sizeof suffix, " %dMHz", frequencyMHz);
  // The bytes the text may use: with " 4200MHz" (8 bytes), room is 256 - 1 - 8 = 247.
  const size_t room = NoticeTextSize - 1 - static_cast<size_t>(suffixLength);
  // Walk whole characters: a lead byte and its trail byte stay together or go together.
  size_t kept = 0;
  while (kept < text.size()) {
    size_t next = kept + 1;
    // A lead byte that is the text's last byte counts as one byte alone.
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[kept])) && next < text.size()) ++next;
    // A character ending past room is dropped whole: with room 247 and a lead byte at 246, kept
    // stays 246.
    if (next > room) break;
    kept = next;
  }
  return text.substr(0, kept) + suffix;
}

namespace {

constexpr int BelowDefaultWarningMs = 5000;

std::string Label(const char* key, uint32_t frequency) {
  return FormatNoticeText(StateText(key), static_cast<int>(frequency), CP_ACP);
}

}  // namespace

void RcProfile::Enter() {
  const std::string title = StateText("Warning");
  OsdMask::Instance()->Prepare();
  if (const char* problem = OcCompanionProblem()) {
    ShowStateWarning(title, problem);
    return;
  }
  OcEngine* engine = OcEngine::Instance();
  NoticeSequence* notice = NoticeSequence::Instance();
  // The active profile's button switches it off before the default-frequency check is made.
  if (engine->IsProfileActive(m_button.activeCode)) {
    const std::string label = Label(m_button.offKey, engine->DefaultFrequency());
    notice->ShowNoticeProfileOff(label.c_str());
    engine->RequestProfileOff();
    return;
  }
  if (engine->IsAtLeastDefault(m_button.number)) {
    // The power-saving companion goes to its level 1 before a profile is applied.
    QpsEngine* qps = QpsEngine::Instance();
    // Without the power-saving companion's window the mode message is skipped and the profile is
    // still requested.
    if (qps->FindEngineWindow()) qps->PostMode(1);
    const std::string label = Label(m_button.onKey, engine->ProfileFrequency(m_button.number));
    notice->ShowNoticeProfileOn(label.c_str());
    engine->RequestProfile(m_button.number);
    return;
  }
  // Neither active nor at least default: a 5000 ms warning, and no request.
  ShowStateWarning(title, "OcWarn", BelowDefaultWarningMs);
}

void RcProfile::OnFadeDone() { ChangeState(RcWait::Instance()); }

RcProfileA* RcProfileA::Instance() {
  static RcProfileA* instance = new RcProfileA;
  return instance;
}

RcProfileB* RcProfileB::Instance() {
  static RcProfileB* instance = new RcProfileB;
  return instance;
}

RcProfileC* RcProfileC::Instance() {
  static RcProfileC* instance = new RcProfileC;
  return instance;
}
