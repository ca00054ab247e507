// The window's side of what the record forms know of it (TKayitPenceresi,
// records/KayitPenceresiU.h) beyond the members it already has.
#include "mainwindow/AnaFormU.h"

#include "components/RxPopupMenu.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

QMenu* TAnaF::GridMenusu() const { return PopupMenu1; }

QString TAnaF::GirilenPlaka() const { return EditPlaka ? EditPlaka->text() : QString(); }

void TAnaF::PlakaKutusuTemizle() {
    if (EditPlaka)
        EditPlaka->clear();
}

void TAnaF::PlakaIleIslemYap(const QString& Plaka) {
    EditPlaka->setText(Plaka);
    // Enter in the plate box, with a plate read from a stored movement: its
    // format is not asked about as if it had been typed.
    TAracIstegi istek = AracIstegi(TAracIstekTuru::Plaka);
    istek.BicimOnaylandi = true;
    AracIslem->Islem(istek);
}

QStringList TAnaF::UcretTuruAdlari() const {
    QStringList adlar;
    for (int i = 0; ComboUCRET && i < ComboUCRET->count(); ++i)
        adlar.append(ComboUCRET->itemText(i));
    return adlar;
}

void TAnaF::UcretTuruIndeksiSec(int Indeks) {
    if (ComboUCRET)
        ComboUCRET->setCurrentIndex(Indeks);
}

std::optional<QString> TAnaF::TanimBasligi(int No) const {
    const QLabel* l = No == 1 ? LabelTANIM1 : No == 2 ? LabelTANIM2 : nullptr;
    return l ? std::optional<QString>(l->text()) : std::nullopt;
}

void TAnaF::DurumMesajiTemizle() {
    if (StatusBar1)
        StatusBar1->clearMessage();
}

void TAnaF::GirisRelayiDurdur() {
    if (Baglanti.GirisRelayDurdur)
        Baglanti.GirisRelayDurdur();
}
