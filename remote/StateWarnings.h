// What the remote-control states share when they show a notice or warn: the texts,
// how long a warning stays, and what keeps a companion from taking a request.
#pragma once

#include <string>

// How long a warning of a state (a companion missing, a step refused) stays up.
constexpr int StateWarningMs = 3000;

// The text of `key` in the language file of the system's language.
std::string StateText(const char* key);

// The warning titled `title` with the text of `key`, closing after delayMs.
void ShowStateWarning(const std::string& title, const char* key, int delayMs = StateWarningMs);

// The warning key when the overclocking companion cannot take a request
// ("ZentrikZIRInstall": not installed; "ZentrikZIRNotRun": its helper window or
// main window not found), else null.
const char* OcCompanionProblem();
// The warning key when the power-saving companion cannot take a request
// ("QPSInstall": not installed; "QPSNotRun": its window not found), else null.
const char* QpsCompanionProblem();
