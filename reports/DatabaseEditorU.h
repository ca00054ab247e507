#pragma once
// The data picker: chooses a data name (table mode) or a data name and a
// field (field mode) from the report component's field catalogue.
#include "reports/TasarimDiyalogu.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace rapor {

// One field of the catalogue: group key and caption, data name and
// caption, field name and caption.
struct KatalogAlani {
    QString grupAdi, grupMetni, tabloAdi, tabloMetni, alanAdi, alanMetni;
};

// The field catalogue as the data picker uses it: read once from the
// component's FieldList and kept for as long as its owner (the designer)
// lives. Lists are sorted by caption, case-insensitive.
class AlanKatalogu {
public:
    using Ikili = std::pair<QString, QString>; // name, caption

    bool bos() const { return alanlar_.empty(); }
    // Reads the catalogue lines: six fields separated by "|"; lines
    // starting with "//" and blank lines are skipped. A group key holding
    // commas enters the field once for each group, with the group caption,
    // data name and data caption at the same position of their own comma
    // lists. Captions pass through `cevir`.
    void oku(const QStringList& satirlar, const std::function<QString(const QString&)>& cevir);

    const std::vector<KatalogAlani>& alanlar() const { return alanlar_; }
    std::vector<Ikili> gruplar() const;
    std::vector<Ikili> tablolar(const QString& grup) const;
    std::vector<Ikili> alanlar(const QString& grup, const QString& tablo) const;

private:
    std::vector<KatalogAlani> alanlar_;
};

class TDatabaseEditorF : public TasarimDiyalogu {
    Q_OBJECT
public:
    enum class Mod { Tablo, Alan };

    // Opens on the element's group, data name and field (the first of each
    // when not found). The catalogue is read from the component's FieldList
    // when it is still empty.
    TDatabaseEditorF(TMvRapor* rapor, AlanKatalogu& katalog, Mod mod, const QString& grup, const QString& tablo,
                     const QString& alan, QWidget* parent = nullptr);

    // The choice: set by "&Tamam" (the current rows) and by "Database
    // Bilgilerini &Temizle" (three empty values).
    bool secildi() const { return secildi_; }
    const QString& grup() const { return grup_; }
    const QString& tablo() const { return tablo_; }
    const QString& alan() const { return alan_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void tablolariDoldur(const QString& secilecek);
    void alanlariDoldur(const QString& secilecek);
    void ara(const QString& metin);
    void sec();

    AlanKatalogu& katalog_;
    Mod mod_;
    QTableWidget *grupGrid_, *tabloGrid_, *alanGrid_;
    QLineEdit* arama_;
    bool secildi_ = false;
    QString grup_, tablo_, alan_;
};

} // namespace rapor
