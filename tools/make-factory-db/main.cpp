// Builds the factory database files beside the programs from the SQL kept in the source tree:
// the tables with the program's own statements, then the sample rows. The piping price database
// is made by the program's makers, never by the program: its SQL holds its tables too.
//
//   make-factory-db SQL_FOLDER OUT_FOLDER

#include <filesystem>
#include <iostream>

#include "common/files.h"
#include "common/user_interaction.h"
#include "database/databases.h"

int main(int argc, char* argv[]) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: make-factory-db SQL_FOLDER OUT_FOLDER\n";
        return 2;
    }
    fs::path sql = argv[1];
    fs::path out = argv[2];
    try {
        fs::create_directories(out);
        quorvel::ScriptedUser user;
        quorvel::Databases databases(quorvel::DatabasePaths::In(out), user, "make-factory-db");
        for (const fs::path& file :
             {databases.paths().estimate, databases.paths().address, databases.paths().piping}) {
            fs::remove(file);
        }
        if (!databases.CreateEstimateTables(databases.paths().estimate) ||
            !databases.CreateAddressTables(databases.paths().address)) {
            throw std::runtime_error("tables could not be created");
        }
        for (auto [script, file] : {std::pair{"quorvelR7.sql", databases.paths().estimate},
                                    {"addressR7.sql", databases.paths().address}}) {
            auto text = quorvel::ReadFileBytes(sql / script);
            if (!text) throw std::runtime_error(std::string("missing ") + script);
            quorvel::Connection(file).executeScript(*text);
        }
        quorvel::Connection(databases.paths().estimate)
            .executeScript(quorvel::schema::kListIndexes);
        auto piping = quorvel::ReadFileBytes(sql / "quorvelR7EX.sql");
        if (!piping) throw std::runtime_error("missing quorvelR7EX.sql");
        quorvel::Connection(databases.paths().piping).executeScript(*piping);
    } catch (const std::exception& e) {
        std::cerr << "make-factory-db: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
