/*
 * Serves the power-saving auto button as one shared state object. Enter picks one of three
 * outcomes: a warning when the companion cannot take a request or has no auto mode, an auto notice
 * when no calibration is needed, or a calibration warning. m_applyAuto makes OnFadeDone post the
 * auto mode. m_confirmed stays false only after the calibration warning, so one later OnQPSAuto
 * can post it instead.
 */
#include "remote/RcQPSAuto.h"

#include "oc/QpsEngine.h"
#include "remote/NoticeSequence.h"
#include "remote/OsdMask.h"
#include "remote/RcWait.h"
#include "remote/StateWarnings.h"

#include <string>

RcQPSAuto* RcQPSAuto::Instance() {
  static RcQPSAuto* instance = new RcQPSAuto;
  return instance;
}

void RcQPSAuto::Enter() {
  const std::string title = StateText("Warning");
  m_applyAuto = false;
  OsdMask::Instance()->Prepare();
  QpsEngine* engine = QpsEngine::Instance();
  const char* problem = QpsCompanionProblem();
  if (!problem && !engine->IsAutoModeAvailable()) problem = "AutoModeUnavaliable";
  if (problem) {
    ShowStateWarning(title, problem);
    m_confirmed = true;
    return;
  }
  if (!engine->NeedsCalibration()) {
    NoticeSequence::Instance()->ShowNoticeQPSAuto(StateText("Auto").c_str());
    m_applyAuto = true;
    m_confirmed = true;
    return;
  }
  // The user may confirm the auto mode anyway with a second press.
  ShowStateWarning(title, "CalibrationNeed");
  m_applyAuto = false;
  m_confirmed = false;
}

void RcQPSAuto::OnQPSAuto() {
  // After the calibration warning a second press posts once; m_applyAuto is still false, so
  // OnFadeDone does not post a second time.
  if (m_confirmed) return;
  m_confirmed = true;
  QpsEngine::Instance()->PostAutoMode();
}

void RcQPSAuto::OnFadeDone() {
  m_confirmed = true;
  if (m_applyAuto) QpsEngine::Instance()->PostAutoMode();
  ChangeState(RcWait::Instance());
}
