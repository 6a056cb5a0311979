// The test-point selection of the module video menu ("T"), which the effect menu's "T"
// runs too: a module's test point, the sub-selections of its blocks and its VITF test
// point, asked for on a cleared screen.
#pragma once

void Tq27n_SelTestPoint();
