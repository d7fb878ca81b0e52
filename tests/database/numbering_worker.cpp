// Takes numbers from the shared series of a database, one per line on standard output, as an
// installation saving estimates would: numbering_worker DATABASE_FOLDER COUNT

#include <cstdlib>
#include <iostream>

#include "database/numbering.h"

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    quorvel::ScriptedUser user;
    // The server of the run when it names one, as the program takes it.
    quorvel::Databases databases(quorvel::DatabasePaths::In(argv[1]), user, "worker",
                                 quorvel::ResolveDatabaseServer(argv[1]));
    quorvel::NumberingSettings settings{true, false};
    for (int i = 0; i < std::atoi(argv[2]); ++i) {
        auto number = quorvel::NextEstimateNumber(databases, settings, "");
        if (!number || !user.shown().empty()) return 1;
        std::cout << *number << '\n';
    }
    return 0;
}
