/*
 * Checks a database connection string with libpq's own parser. It refuses one that fails to parse
 * or that sets a non-empty password, and accepts the empty string without parsing.
 */
#include "settings/database_server.h"

#include <libpq-fe.h>

#include <string_view>

namespace quorvel {

const char* const kServerPasswordFiles =
    "パスワードはこのプログラムの設定には書かず、~/.pgpass (パスワードファイル) か "
    "pg_service.conf (サービスファイル) に書いてください。";

std::optional<std::string> DatabaseServerProblem(const std::string& conninfo) {
    if (conninfo.empty()) return std::nullopt;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        std::string why = error ? error : "";
        PQfreemem(error);
        // Only the first line of libpq's error text goes into the message.
        if (auto end = why.find('\n'); end != std::string::npos) why.resize(end);
        return "データベースサーバーの接続文字列を読めません (" + why + ")";
    }
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // A password keyword with an empty value does not count.
        if (std::string_view(o->keyword) == "password" && o->val && *o->val) password = true;
    }
    PQconninfoFree(options);
    if (password)
        return std::string("データベースサーバーの接続文字列にパスワードが含まれています。") +
               kServerPasswordFiles;
    return std::nullopt;
}

}  // namespace quorvel
