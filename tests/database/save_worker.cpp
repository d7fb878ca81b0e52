// Saves estimates as an installation would, the server of the run taken as the program takes it:
// save_worker DATABASE_FOLDER PREFIX COUNT ROUNDS
// Round r saves PREFIX0 .. PREFIX<COUNT-1> again, each row's client, site and amount all saying
// r, and its text r's line repeated, so a reader can tell a row written whole from a mixed one.

#include <cstdlib>
#include <iostream>

#include "common/folders.h"
#include "database/estimate_store.h"

int main(int argc, char* argv[]) {
    if (argc != 5) return 2;
    quorvel::ScriptedUser user;
    quorvel::Databases databases(quorvel::DatabasePaths::In(argv[1]), user, "worker",
                                 quorvel::ResolveDatabaseServer(argv[1]));
    quorvel::EstimateStore store(databases);
    const int count = std::atoi(argv[3]);
    const int rounds = std::atoi(argv[4]);
    try {
        for (int round = 0; round < rounds; ++round) {
            const std::string mark = std::to_string(round);
            std::string text;
            for (int line = 0; line < 200; ++line)
                text += "round " + mark + "\r\n";
            for (int i = 0; i < count; ++i) {
                quorvel::HeaderBlock h;
                h.set(quorvel::header::EstimateNumber, argv[2] + std::to_string(i));
                h.set(quorvel::header::Addressee1, "client " + mark);
                h.set(quorvel::header::ConstructionName, "site " + mark);
                h.set(quorvel::header::GrandTotalSubmitted, quorvel::Money::fromInteger(round));
                h.set(quorvel::header::DateYear, 38);
                h.set(quorvel::header::DateMonth, 12);
                h.set(quorvel::header::DateDay, 14);
                if (!store.Save(h, text, quorvel::EstimateStore::Existing::Replace)) return 1;
            }
        }
    } catch (const quorvel::DatabaseError& e) {
        std::cerr << e.reason() << '\n';
        return 1;
    }
    return 0;
}
