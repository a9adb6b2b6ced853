<!-- an old-style hiding comment
var hidden = 1;
--> and its end
while (true) { hidden++; }
