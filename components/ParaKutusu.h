#pragma once
// A plain line edit that takes an amount of money: once left, it shows the
// amount as it will be stored (at the car park's precision, "12,5" becomes
// "13" on a whole-lira site), and an amount above the largest a money box
// takes is refused with its message there and then, the box keeping the
// focus. Text that is no amount at all is left for the form's own check.
class QLineEdit;

void ParaKutusu(QLineEdit* Kutu);
