// The first error is on line 3.
var a = 1;
<div>hi</div>
