#pragma once
// The barrier log "Manuel Bariyer Kullanım Logları": the barriers opened by
// hand (BARIYERLOG), filtered, sorted and counted in the database; the rows
// listed can be printed and deleted.
#include "platform/db/BackgroundRow.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TMVFormHeader;
class TMVRXDBGrid;
class TMvFiltreDateEdit;
class TMvFiltreTimeEdit;

// The list's filters as typed; empty texts and null dates are left out.
struct TBariyerLogFiltresi {
    int IslemTuru = 0;          // 0 all, 1 entries, 2 exits
    QDate TarihBas, TarihBit;
    std::optional<QTime> SaatBas, SaatBit;
    QString KodBas, KodBit;     // digits only
    QString Kaydeden;
    QString Aciklama;           // contained, Turkish upper case on both sides
    std::vector<qint64> Secilenler;   // when not empty: only these keys
    // The sort: up to five columns of BARIYERLOG, each with its direction
    // (true: descending); other names are left out; the key ends the order.
    std::vector<std::pair<QString, bool>> Siralar;
};

// The list's statement and its count over the same conditions, with the
// parameters both take.
struct TBariyerLogSorgusu {
    QString Sql;
    QString TersSql;   // the list read from its end
    QString SayimSql;
    std::vector<std::pair<QString, QVariant>> Parametreler;
};
// Kolonlar: the table's columns (none: those of a new file).
TBariyerLogSorgusu BariyerLogSorgusu(const TBariyerLogFiltresi& Filtre, const QStringList& Kolonlar = {});

// Deletes the rows of these keys, in one transaction; the number deleted.
int BariyerLoglariniSil(db::Database& Veritabani, const std::vector<qint64>& Anahtarlar);

class TF_BariyerLogF : public QDialog {
    Q_OBJECT

public:
    explicit TF_BariyerLogF(QWidget* parent = nullptr);
    ~TF_BariyerLogF() override;

    db::DataSet BariyerLog_Q;

    TMVFormHeader* MVFormHeader1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QToolButton* ToolButtonYazdir = nullptr;
    QToolButton* ToolButtonTablo = nullptr;
    QToolButton* ToolButtonLogSil = nullptr;   // "Listelenen Logları Sil"
    QToolButton* ToolButtonKapat = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabFiltre = nullptr;
    QButtonGroup* RadioGroupISLEMTURU = nullptr;   // ids: 0 entries, 1 exits, 2 all
    TMvFiltreDateEdit* DateEditTARIH1 = nullptr;
    TMvFiltreDateEdit* DateEditTARIH2 = nullptr;
    TMvFiltreTimeEdit* TimeEditSAAT1 = nullptr;
    TMvFiltreTimeEdit* TimeEditSAAT2 = nullptr;
    QLineEdit* EditKOD1 = nullptr;
    QLineEdit* EditKOD2 = nullptr;
    QComboBox* ComboKAYDEDEN = nullptr;
    QLineEdit* EditACIKLAMA = nullptr;
    std::array<QComboBox*, 5> ComboSIRA{};    // "ComboSIRA1".."ComboSIRA5", "Yok" first
    std::array<QCheckBox*, 5> CheckDESC{};    // "CheckDESC1".."CheckDESC5"
    QToolButton* IQGrapFiltrele = nullptr;
    QToolButton* IQGrapTemizle = nullptr;
    TMVRXDBGrid* MVRXDBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 2> StatusBar1Paneller{};

    TBariyerLogFiltresi Filtre() const;
    void Temizle();
    void Filtrele();
    void LogSilExecute();
    // The number of listed rows, also shown in the status bar; counted
    // after the first page shows (on a connection of its own when the list
    // is longer than what it fetched, the window staying in use), or at
    // once when asked for before it came.
    int KayitSayisi();
    // The count runs in the background.
    bool SayimSuruyor() const { return sayimIscisi_.running(); }

protected:
    void done(int r) override;

private:
    void olustur();
    void FormShow();
    void sayimiBaslat();
    void sayimiGoster(int Sayi);
    int kayitSayisi_ = 0;
    TBariyerLogSorgusu sorgu_;
    bool sayimBekliyor_ = false;
    db::BackgroundRow sayimIscisi_;
    std::vector<qint64> secilenler_;
};

extern TF_BariyerLogF* F_BariyerLogF;
