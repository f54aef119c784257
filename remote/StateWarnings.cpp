/*
 * Gives the remote states their texts, warnings and companion checks. StateText looks a key up in
 * the system language's file, and ShowStateWarning shows that text as a timed warning. Each
 * companion check returns the first warning key that applies, or null when none does.
 */
#include "remote/StateWarnings.h"

#include "oc/OcEngine.h"
#include "oc/QpsEngine.h"
#include "plinth/System/Source/KvMultiLang.h"
#include "remote/CompanionDetection.h"
#include "remote/NoticeSequence.h"

std::string StateText(const char* key) { return plinth::KvMultiLang::Instance()->GetText(key); }

void ShowStateWarning(const std::string& title, const char* key, int delayMs) {
  NoticeSequence::Instance()->ShowNoticeWarning(title.c_str(), StateText(key).c_str(), delayMs);
}

const char* OcCompanionProblem() {
  if (!IsOcCompanionInstalled()) return "ZentrikZIRInstall";
  // The helper window is looked for first, and kept for the requests.
  if (!OcEngine::Instance()->FindHelperWindow() || !IsOcCompanionRunning()) return "ZentrikZIRNotRun";
  return nullptr;
}

const char* QpsCompanionProblem() {
  if (!IsQPSCompanionInstalled()) return "QPSInstall";
  if (!QpsEngine::Instance()->FindEngineWindow()) return "QPSNotRun";
  return nullptr;
}
