#pragma once
// The note list: one row per note file, sorted by date and time. A double
// click on the "Görünsün" cell shows or hides the note.
#include <QDialog>

class QTableWidget;
class TMVFormHeader;
class TMvNot;

class TNotListeF : public QDialog {
    Q_OBJECT
public:
    TNotListeF(TMvNot& Notlar, QWidget* parent = nullptr);

    TMVFormHeader* MVFormHeader1;
    QTableWidget* MVRXDBGrid1;

    void Doldur();
    // Toggles GOSTER of a row: the file and the window follow.
    void GosterDegistir(int Satir);

private:
    TMvNot& n_;
};
