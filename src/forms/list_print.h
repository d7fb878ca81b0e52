#pragma once

// 見積印刷 of the estimate list: the marked estimates, as the database holds them, handed to
// the print program in one start.

#include <string>
#include <vector>

#include "database/databases.h"

namespace quorvel {

class Session;

// Writes the stored text of each numbered estimate, in the order given, to the work folder's
// printdata folder as <number>.dat (replacing an older file of that name; a number without a
// stored row writes nothing), then starts the print program once with the launch fields 1 to
// 4. No numbers: the notice "印刷するデータが選択されていません。". A number that cannot name a
// file there, or a file that cannot be written, is shown in the error box and nothing is
// started. True when the print program was started.
bool PrintListedEstimates(Session& session, const Databases& databases,
                          const std::vector<std::string>& numbers);

}  // namespace quorvel
