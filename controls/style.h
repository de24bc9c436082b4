#pragma once

// Gives the program's controls their compact classic look, so that each fits
// the size its window defines for it, and classic scroll bars to its windows
// and to the pages in them.
void install_style();
