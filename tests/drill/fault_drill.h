#pragma once

// Test build of the console only: "&Testar" with one of these relay numbers raises a fault first.
//   9001  a division and a remainder by zero (settled with 0: the test goes on as usual)
//   9002  an argument fault of INETSEND (reported; the test then goes on)
//   9003  two argument faults in a row (two reports; the file keeps the second)
//   9004  an exception (reported; the test is abandoned)
//   9005  an access violation (reported; the program ends)
//   9006  an argument fault of INETSEND, and one of INETRECV from a timer while its report is open
//   9007  an access violation, and an argument fault of INETRECV from a timer while its report is open
//   9008  an access violation whose report throws once its window has been closed
void FaultDrill(long long relay);
