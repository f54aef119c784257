/*
 * Points tests at dist\\LangFiles, reached by going up from the program folder.
 */
#include "data/tests/ShippedLanguages.h"

#include "win32/ProgramPath.h"

namespace data::test {

std::string DistLangFiles() { return win32::ProgramFolder() + "..\\dist\\LangFiles"; }

}  // namespace data::test
