#pragma once

// The line property box (プロパティ): every field of one line, in columns.

#include <QDialog>
#include <string>

namespace quorvel {

class EstimateDocument;

class LinePropertiesDialog : public QDialog {
    Q_OBJECT

  public:
    LinePropertiesDialog(const QString& text, const QString& title, QWidget* parent = nullptr);
};

// Shows the box for the line at `row`; nothing past the last line.
void ShowLineProperties(const EstimateDocument& document, int row, const std::string& title,
                        QWidget* parent);

}  // namespace quorvel
