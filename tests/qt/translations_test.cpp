#include "qt/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "qstring_printer.h"

namespace quorvel {
namespace {

// The other tests of this program expect Qt's untranslated texts and the system locale, so
// the translators and the locale go back as they were.
class TranslationsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(previous_);
    }

  private:
    QLocale previous_;
};

TEST_F(TranslationsTest, QtDialogsSpeakJapaneseAndWeeksStartOnSunday) {
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    ASSERT_TRUE(InstallJapanese(*qApp));

    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
    // The file chooser's overwrite question.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog",
                                          "%1 already exists.\nDo you want to replace it?"),
              "%1 は既に存在します。\n置き換えますか?");
    // What the user sees: the standard buttons of a dialog made afterwards.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "キャンセル");

    EXPECT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(QLocale().monthName(1), "1月");
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar.locale().language(), QLocale::Japanese);
}

}  // namespace
}  // namespace quorvel
