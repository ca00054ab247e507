#pragma once
// The import of subscribers from a sheet: every row from the first to the
// sheet's last used row that holds a value becomes one new ABONE record of
// the data module's Abone_Ds, its mapped fields taken from the mapped
// columns, after the row checks; what goes wrong is listed, never stops the
// import. An empty row is skipped without a word and costs nothing.
//
// A text the database would store changed refuses its row, listed with
// its row, column and field: a NUL (the text would end there) or a
// character code page 1254 has no byte for (it would become "?").
//
// The plate is trimmed and upper-cased the Turkish way before it is
// checked and stored. The messages the subscriber record rules give while a
// row is inserted and posted are not shown one box per row: they become
// lines of the list, with the row and the plate.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMvExcel;

// The 78 column letters A..Z, AA..AZ, BA..BZ; a letter's column number is
// its position from 1, 0 for a text that is not among them.
const QStringList& SutunHarfleri();
int SutunNo(const QString& Harf);

struct TAktarimAlani {
    QString AlanAdi;   // ABONE field
    QString Harf;      // column letter
};

struct TAktarimSonucu {
    QStringList Hatalar;
    bool AlanIslendi = false;   // a mapped field was met in at least one row
    int Eklenen = 0;            // records posted
    bool Durduruldu = false;    // stopped before the sheet's last row
};

// Rows IlkSatir..Excel.UsedRows() of the connected component's sheet;
// SatirBitti (progress, the workstation's events) runs every few
// milliseconds and after the last row, given the rows done so far. The
// rows are committed a batch of a few hundred at a time; meanwhile
// neither a commit nor a rollback of the shared transaction by what
// SatirBitti serves takes a stored row (a rollback undoes only what came
// after the import's last row, and the rows stored are committed first).
// When Durdur answers true after a row, the rows after it are not read:
// the rows already stored stay, and the list says where the import stopped.
TAktarimSonucu AboneleriAktar(TMvExcel& Excel, const std::vector<TAktarimAlani>& Alanlar, int IlkSatir,
                              const std::function<void(int Islenen)>& SatirBitti = {},
                              const std::function<bool()>& Durdur = {});
