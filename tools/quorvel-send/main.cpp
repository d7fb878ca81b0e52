// Hands text to the running estimating program.

#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <string_view>

#include "qt/message_channel.h"
#include "quorvel_version.h"

namespace {

// The exit codes listed here are the ones main returns in each case.
constexpr std::string_view kUsage =
    "使い方: quorvel-send [--id 番号] 文字列\n"
    "  起動中の見積プログラムに文字列を送り、処理されるまで待ちます。\n"
    "  --id 番号  送る識別子 (既定は 1: コマンド文字列)\n"
    "  --version  バージョンを表示します\n"
    "  --help     この説明を表示します\n"
    "終了コード: 0 処理された,\n"
    "            1 見積プログラムが処理しなかった (ERROR・IGNORED の応答, ほかの識別子),\n"
    "            2 見積プログラムが起動していない・使い方の誤り, 3 送信に失敗した\n";

int UsageError() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // --version and --help are recognised only as the sole argument, and they are handled before
    // the QCoreApplication is built.
    const std::string_view first = argc == 2 ? argv[1] : "";
    if (first == "--version") {
        std::cout << "quorvel-send " << QUORVEL_VERSION << '\n';
        return 0;
    }
    if (first == "--help") {
        std::cout << kUsage;
        return 0;
    }

    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    quint32 identifier = quorvel::kCommandStringIdentifier;
    // --id is recognised only as the first of exactly three arguments; a value that is not an
    // unsigned number, for example "--id x", is a usage error.
    if (args.size() == 3 && args[0] == QStringLiteral("--id")) {
        bool ok = false;
        identifier = args[1].toUInt(&ok);
        if (!ok) return UsageError();
        args = args.mid(2);
    }
    // Exactly one text must remain and it may not start with "--", so an unknown option is never
    // sent.
    if (args.size() != 1 || args[0].startsWith(QStringLiteral("--"))) return UsageError();

    const quorvel::SendResult result = quorvel::SendCommand(args[0], identifier);
    // Delivered prints any reply and returns 0, while Failed leaves the switch for the shared
    // error print with code 3.
    switch (result.status) {
        case quorvel::SendResult::Delivered:
            if (!result.reply.isEmpty()) std::cout << result.reply.toStdString() << '\n';
            return 0;
        case quorvel::SendResult::Refused:
            std::cerr << "quorvel-send: " << result.error.toStdString() << '\n';
            return 1;
        case quorvel::SendResult::Ignored:
            std::cerr << "quorvel-send: 見積プログラムはこの文字列を処理しませんでした。\n";
            return 1;
        case quorvel::SendResult::NoReceiver:
            std::cerr << "quorvel-send: 見積プログラムが起動していません。\n";
            return 2;
        case quorvel::SendResult::Failed:
            break;
    }
    std::cerr << "quorvel-send: " << result.error.toStdString() << '\n';
    return 3;
}
