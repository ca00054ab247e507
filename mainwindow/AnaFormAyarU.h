#pragma once
// The main window's settings at start-up.
class TAnaF;

// The first settings: while the car park's name is empty, the question
// "Programı kullanmaya başlamadan önce bazı ayarları yapmalısınız" and the
// program settings (TK_PrgAyarF), again and again; false when the user
// cancelled. True at once without a connected database or without the
// program settings window.
bool IlkAyarlar(TAnaF& AnaF);
