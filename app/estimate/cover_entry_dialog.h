#pragma once

// The entry dialog of the cover data lists (TFMTBOX): the name, honorific and tab of an address
// book or master list entry, and a client's own number series while numbers are issued per
// client.

#include <QDialog>

#include "database/cover_lists.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace quorvel {

class CoverEntryDialog : public QDialog {
    Q_OBJECT

  public:
    // `numbering` shows the header, width and counter of the client's series.
    CoverEntryDialog(const CoverListEntry& entry, bool numbering, const QString& heading,
                     const QString& title, QWidget* parent = nullptr);

    // The entry as typed; hidden fields keep what the entry held.
    CoverListEntry entry() const;

  private:
    CoverListEntry entry_;
    bool numbering_;
    QLineEdit* name_ = nullptr;
    QComboBox* honorific_ = nullptr;
    QLineEdit* tab_ = nullptr;
    QLineEdit* header_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* counter_ = nullptr;
};

}  // namespace quorvel
