// The codec base board's main test menu; returns when the operator leaves it. The caller
// selects the codec boards around it.
#pragma once

void N4mBase_Menu();
