#include "remote/RcDigit.h"

#include "formkit/Exception.h"
#include "oc/OcEngine.h"
#include "oc/QpsEngine.h"
#include "remote/DigitSequence.h"
#include "remote/FrequencyCommitThread.h"
#include "remote/RcWait.h"
#include "remote/StateWarnings.h"

#include <cstdint>

RcDigit* RcDigit::Instance() {
  static RcDigit* instance = new RcDigit;
  return instance;
}

RcDigit::RcDigit() : RcCompanionState(&OcCompanionProblem) {}

void RcDigit::Enter() {
  m_changed = false;
  if (!BeginVisit()) return;
  DigitSequence::Instance()->Show(static_cast<int>(OcEngine::Instance()->ReadFrequency()));
}

void RcDigit::OnDigitUp() { Step(true); }

void RcDigit::OnDigitDown() { Step(false); }

void RcDigit::Step(bool up) {
  if (!AcceptPress()) return;
  if (!m_changed) {
    // The power-saving companion goes to its level 1 before the first change.
    QpsEngine* qps = QpsEngine::Instance();
    if (qps->FindEngineWindow()) qps->PostMode(1);
    m_changed = true;
  }
  OcEngine* engine = OcEngine::Instance();
  const uint32_t value = up ? engine->StepFrequencyUp() : engine->StepFrequencyDown();
  DigitSequence::Instance()->Update(static_cast<int>(value));
}

void RcDigit::OnOsdTimeout() {
  Lock();
  DigitSequence::Instance()->ScheduleEnd();
}

void RcDigit::OnFadeDone() {
  if (!m_changed) {
    ChangeState(RcWait::Instance());
    return;
  }
  // The companion may take its time, or hang: a worker waits for its answer while
  // the main thread goes on. This state stays current, and locked, until then, so
  // presses meanwhile are ignored as during the display.
  try {
    StartFrequencyCommit(OcEngine::Instance()->PendingCommit(), formkit::Bind(this, &RcDigit::OnCommitted));
  } catch (const formkit::Exception&) {
    // No worker could be made: nothing is committed, and the visit ends here.
    ChangeState(RcWait::Instance());
    throw;
  }
}

void RcDigit::OnCommitted(formkit::TObject*) { ChangeState(RcWait::Instance()); }
