#include "forms/list_print.h"

#include "common/files.h"
#include "common/text.h"
#include "core/print_launch.h"
#include "core/session.h"
#include "database/estimate_store.h"

namespace quorvel {

namespace fs = std::filesystem;

bool PrintListedEstimates(Session& session, const Databases& databases,
                          const std::vector<std::string>& numbers) {
    if (numbers.empty()) {
        ShowNotice(session.user(), session.title(), "確認", "印刷するデータが選択されていません。");
        return false;
    }
    const fs::path& work = session.folders().work;
    try {
        // Every name is checked before the first file is written: a refused number leaves no
        // print data behind for the next print program to find.
        std::vector<fs::path> files;
        for (const std::string& number : numbers)
            files.push_back(PrintDataFile(work, number));
        std::error_code ignored;
        fs::create_directories(PrintDataFolder(work), ignored);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (auto text = EstimateStore(databases).StoredText(numbers[i]))
                WriteTextLines(files[i], SplitLines(*text));
        }
    } catch (const std::exception& e) {
        ShowPrintDataError(session, e);
        return false;
    }
    return StartPrintProgram(session, 4);
}

}  // namespace quorvel
