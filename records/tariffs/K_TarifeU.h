#pragma once
// The tariff editor: master tariffs of AYARUCRET (step bands, daily price,
// day tiers, fixed fee, discount, wash, subscription and prepaid prices)
// and, for each master, its dated versions. The fee calculation prices
// stays with what is kept here.
//
// Both datasets run in the editor's own transaction, so that deleting a
// master removes its versions and itself together or not at all.
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

#include <QDialog>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;
class TKayitPenceresi;
class TBiDiDBNavigator;
class TMVRXDBGrid;
class TMvDBCustomEdit;

class TK_TarifeF : public QDialog {
    Q_OBJECT

public:
    explicit TK_TarifeF(TKayitPenceresi& AnaPencere, QWidget* Ust = nullptr);
    ~TK_TarifeF() override;

    db::Transaction Tarife_Tr;
    db::DataSet Tarife_DS;
    db::DataSet AyarUcret_DS;
    db::MemTable MGenelBilgi{"MGenelBilgi"};

    // Controls
    TMVRXDBGrid* DBGrid1 = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator1 = nullptr;
    TMVRXDBGrid* DBGridDetay = nullptr;
    TBiDiDBNavigator* BiDiDBNavigator2 = nullptr;
    TMvDBCustomEdit* DBEditTANIMI = nullptr;
    TMvDBCustomEdit* DBEditTARIFE_TARIHI = nullptr;
    TMvDBCustomEdit* DBEditGUNLUK = nullptr;        // master's daily price
    TMvDBCustomEdit* DBEditDetayGUNLUK = nullptr;   // version's daily price
    QButtonGroup* RadioSAATDAKIKA = nullptr;
    QButtonGroup* RadioHESAPLAMA_TURU = nullptr;
    QButtonGroup* RadioDETAY_KULLAN = nullptr;
    QCheckBox* CheckSURE_HESABINI_SAATSIZYAP = nullptr;
    QCheckBox* CheckIND_UYGULA = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupKademe = nullptr;          // the master's day tiers
    QGroupBox* GroupDetayKademe = nullptr;     // the version's day tiers
    QWidget* PanelNormal = nullptr;            // the master's daily price and tiers
    QGroupBox* GroupTarifeDetay = nullptr;     // "Tarife Detay"
    QGroupBox* GroupIndirim = nullptr;
    TMvDBCustomEdit* DBEditSABIT_PARK_UCRETI = nullptr;
    std::vector<QLabel*> BirimEtiketleri;      // unit text of the band rows

    // Shows and enables the groups after the chosen kinds.
    void GorunumAyarla();
    // The unit text of the band rows: "saat arası" or "dk. arası".
    void SureBirimiEtiketle();
    // Money formats of the price fields.
    void ParaFormatlariniAyarla();
    // Deletes the current master with its versions, after its checks; on a
    // database error nothing is deleted.
    void TarifeSil();
    // The version and the master being edited are posted or cancelled as
    // the user answers; false when the user chose Cancel.
    bool KapatmaSor();

    // Dataset events
    void Tarife_DSAfterScroll(db::DataSetBase& DataSet);
    void Tarife_DSBeforeInsert(db::DataSetBase& DataSet);
    void Tarife_DSAfterInsert(db::DataSetBase& DataSet);
    void Tarife_DSBeforeEdit(db::DataSetBase& DataSet);
    void Tarife_DSBeforePost(db::DataSetBase& DataSet);
    // Refuses a price larger than the largest amount, in its own box.
    void TutarSiniriDenetle(db::DataSetBase& DataSet);
    void Tarife_DSAfterPost(db::DataSetBase& DataSet);
    void Tarife_DSBeforeDelete(db::DataSetBase& DataSet);
    void Tarife_DSAfterDelete(db::DataSetBase& DataSet);
    void Tarife_DSAfterCancel(db::DataSetBase& DataSet);
    void Tarife_DSCalcFields(db::DataSetBase& DataSet);
    void AyarUcret_DSBeforeInsert(db::DataSetBase& DataSet);
    void AyarUcret_DSAfterInsert(db::DataSetBase& DataSet);
    void AyarUcret_DSBeforeEdit(db::DataSetBase& DataSet);
    void AyarUcret_DSBeforePost(db::DataSetBase& DataSet);
    void AyarUcret_DSAfterPost(db::DataSetBase& DataSet);
    void AyarUcret_DSBeforeDelete(db::DataSetBase& DataSet);

    // Where the master's key is used, one text line per use; a use that
    // cannot be counted is reported as such (and so counts as a use).
    static QStringList TarifeKullanimi(double Anahtar);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TMvDBCustomEdit* edit(const QString& Ad, db::DataSetBase& Ds, const QString& Alan);
    // A box of radio buttons, one per caption, whose button i writes
    // Degerler[i] to the field.
    QButtonGroup* secimKutusu(QWidget* Kutu, const QStringList& Basliklar, const QStringList& Degerler,
                              db::DataSetBase& Ds, const QString& Alan);
    QGroupBox* kademeGrubu(const QString& Ad, db::DataSetBase& Ds);
    void surumleriAc();
    double anaKod() const;

    TKayitPenceresi& pencere_;
    std::vector<TMvDBCustomEdit*> paraEditleri_;
    bool ilkSurumYaziliyor_ = false;
};

// Each tier starts where the previous one ends: GUN1 0, GUN2 := GUN1_1,
// GUN3 := GUN2_1, GUN4 := GUN3_1 and GUN4_1 := GUN4 + 1.
void TarifeKademeleriniDuzenle(db::DataSetBase& DataSet);
