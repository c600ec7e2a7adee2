// The three ways of making a link: dialling, answering a call, and a cable. Success shows in Game_mode.
#pragma once

extern int com_baud_rate; // as the modem last reported it

void modem_dialout();
void modem_answer();
void serial_link_start();
