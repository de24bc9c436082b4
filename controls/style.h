#pragma once

// Gives the program's controls their compact classic look, so that each fits
// the size its window defines for it.
void install_style();
