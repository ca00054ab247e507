#pragma once
// What the desk dialogs of the vehicles share when they write a movement:
// the amount typed in a box, and the movement that enters and leaves at
// once (a sale at the desk: a wash, a fee paid on the spot).
#include <QVariant>

#include <utility>
#include <vector>

class QLineEdit;

namespace db {
class DataSet;
}

// The amount typed in the box at the car park's precision: an empty box is
// 0; anything that is no amount (no number, or below 0) stops with
// "Geçerli bir tutar giriniz." on the box.
double TutarAl(QLineEdit* Kutu);

// A new row of the movement dataset (opened when closed) entered and left
// at the program's date and time, state "O", with the given fields on top;
// posted, or cancelled when a field or the save fails.
void KapaliHareketYaz(db::DataSet& Hareket, const std::vector<std::pair<const char*, QVariant>>& Alanlar);
