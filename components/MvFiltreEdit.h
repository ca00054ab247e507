#pragma once
// Search-filter controls of the list forms. Each control knows the column it
// filters and how, and on request returns one SQL condition that begins
// with " AND " (or nothing). This unit holds the shared condition builder,
// the date and time literals and the filter edit; the other controls have a
// header each (MvFiltreComboBox.h, MvFiltreLangCombo.h, ...).
//
// Typed values reach the SQL text only as quoted literals (db::quoted, every
// apostrophe doubled) or, for integer comparisons, as plain digit strings.
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>

class QLabel;

enum TFieldType { FtString, ftInteger };
enum TFilterType {
    ftEsit, ftKucuk, ftBuyuk, ftEsitDegil, ftKucukEsit, ftBuyukEsit,
    ftLike1, ftNotLike1, ftLike2, ftNotLike2, ftIsNull, ftIsNotNull
};
enum TDateFilterType {
    dftEsit, dftKucuk, dftBuyuk, dftEsitDegil, dftKucukEsit, dftBuyukEsit, dftIsNull, dftIsNotNull
};
enum TMVFSQLUpperType { sutYok, sutVT, sutSART, sutVTSART };

// Text-condition templates (v1 column expression, v2 value, v3/v4 opening
// and closing of the value's upper-casing) and integer templates, by
// TFilterType.
extern const char* const StrFiltreSablonlari[12];
extern const char* const IntFiltreSablonlari[12];
// "Jan" .. "Dec".
extern const char* const SqlAyAdlari[12];

// "=", "<", ">", "<>", "<=", ">=" for the first six members of either filter
// type; empty for the others.
QString FiltreIsareti(int Tip);

// One condition fragment from the typed text (see the list forms' filter
// rules): the text is cut at the separator into alternatives, blank parts
// are dropped; empty when the column is blank or no part is left.
QString FiltreKoduOlustur(const QString& Alan, const QString& Metin, const QString& Ayirac,
                          const QString& Collate, TFieldType AlanTipi, TFilterType FiltreTipi,
                          TMVFSQLUpperType UpperTipi);

// Date literal for SQL: day, ".", English month name, ".", year, without
// padding: 5.Mar.2009.
QString TarihSQLMetni(const QDate& Tarih);
// Time literal: hour.minute.second without padding (9.5.0); empty for the
// blank time value 1.0.
QString SaatSQLMetni(double Saat);

// Replaces the placeholders of a filter template: "%v" by the value and
// "%c" by Collate (both letters in any case). A "%v" inside a quoted
// literal of the template receives the value with its apostrophes doubled;
// one outside any literal receives the whole quoted literal, so the value
// can never leave its literal whatever the template says.
QString FiltreSablonuDoldur(const QString& Sablon, const QString& Deger, const QString& Collate);

namespace mvfiltre_detail {
// The condition on a column for a typed time or moment that stands for a
// whole minute (or second): the period from Bas up to Son (both literals
// without quotes; Son empty when nothing follows within the column's
// range).
QString DonemKosulu(const QString& Alan, TDateFilterType Tip, const QString& Bas, const QString& Son);
} // namespace mvfiltre_detail

class TMvFiltreEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)

public:
    explicit TMvFiltreEdit(QWidget* parent = nullptr);
    ~TMvFiltreEdit() override;

    QString F_FieldName;
    TFieldType F_FieldType = FtString;
    TFilterType F_FilterType = ftEsit;
    bool F_Customized = false;
    QString F_Ayirac = QStringLiteral(",");
    QPointer<QLabel> F_Label;
    QString F_Collate;
    QString F_SQLCode;   // a whole condition template carrying its own AND
    TMVFSQLUpperType F_UpperType = sutVTSART;
    QString F_FiltreGrubu;

    // Another filter edit that receives every text change of this one; not
    // owned, cleared when it is destroyed.
    TMvFiltreEdit* SyncEdit() const { return syncEdit_; }
    void SetSyncEdit(TMvFiltreEdit* Value) { syncEdit_ = Value; }

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}

    QString GetFilterCode(const QString& Alan, const QString& Grup) const;

    // Pastes the clipboard text without line breaks; nothing when read-only.
    void Paste();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPointer<TMvFiltreEdit> syncEdit_;
};
